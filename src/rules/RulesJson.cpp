/*
 * Turns the rule list into JSON and back. Reading goes record by record: each record is built into
 * a typed rule, and its faults go into a collector instead of ending the read, so one pass can
 * name several faults of the same record. Duplicates are then looked for among the records without
 * faults, and all messages are joined into one failure. The result is all or nothing: a single bad
 * record means no rules are returned. An empty list is accepted.
 */
#include "rules/RulesJson.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/log/Wording.h"
#include "platform/storage/JsonText.h"

namespace tumbo {
namespace {

using Json = nlohmann::ordered_json;

// Collects the faults of one record in the order found; whether it is empty afterwards decides if
// the record is kept.
class Problems {
 public:
  void Add(std::string what) { _items.push_back(std::move(what)); }
  void AddAll(const Status& status) {
    if (!status) Add(status.Error());
  }
  [[nodiscard]] bool Empty() const { return _items.empty(); }
  [[nodiscard]] std::string Text() const {
    std::string out;
    for (const std::string& item : _items) out += (out.empty() ? "" : "; ") + item;
    return out;
  }

 private:
  std::vector<std::string> _items;
};

std::string Field(const char* key) { return std::string("\"") + key + "\""; }
std::string Named(const std::string& text) { return "\"" + Shortened(text) + "\""; }
std::string RecordName(std::size_t i) { return "rule " + std::to_string(i + 1) + " (rules[" + std::to_string(i) + "])"; }

std::optional<std::string> Text(const Json& j, const char* key, Problems& p) {
  auto it = j.find(key);
  if (it == j.end()) {
    p.Add(Field(key) + " is missing");
    return std::nullopt;
  }
  if (!it->is_string()) {
    p.Add(Field(key) + " must be a text");
    return std::nullopt;
  }
  return it->get<std::string>();
}

// A whole number that fits an int32; larger ones are named with their JSON text.
std::optional<std::int32_t> Int32(const Json& v, const std::string& what, std::int64_t min, std::int64_t max,
                                  const std::string& range, Problems& p) {
  if (!v.is_number_integer()) {
    p.Add(what + " must be a whole number");
    return std::nullopt;
  }
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min(), kMax = std::numeric_limits<std::int32_t>::max();
  // Parsed non-negative numbers are stored unsigned and so compared as unsigned:
  // 18446744073709551615 read as int64 would become -1 and pass. Only the int32 limits are tested;
  // min and max merely fill the message, so a dice count of 9 gets through here.
  bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                                     : v.get<std::int64_t>() >= kMin && v.get<std::int64_t>() <= kMax;
  if (!fits) {
    p.Add(what + " " + Shortened(v.dump()) + " is outside " + std::to_string(min) + " to " + std::to_string(max) + range);
    return std::nullopt;
  }
  return static_cast<std::int32_t>(v.get<std::int64_t>());
}

template <class E, std::size_t N>
std::optional<E> ByName(std::string_view name, const E (&all)[N], std::string_view (*nameOf)(E)) {
  for (E e : all)
    if (nameOf(e) == name) return e;
  return std::nullopt;
}

std::optional<RuleClass> ConcreteRuleClass(std::string_view name) {
  for (RuleClass c : {RuleClass::SumRule, RuleClass::SumAvoidRule, RuleClass::SumGreaterRule, RuleClass::SumLessRule,
                      RuleClass::CombinationRule, RuleClass::CombinationAvoidRule})
    if (RuleClassName(c) == name) return c;
  return std::nullopt;
}

// Null means there was no object or no class to build from. A non-null result may still hold
// filler values, so the caller has to look at p before using it.
RulePtr RuleFromJson(const Json& j, Problems& p) {
  if (!j.is_object()) {
    p.Add("not an object");
    return nullptr;
  }
  auto className = Text(j, "class", p);
  std::optional<RuleClass> type;
  // A missing class was already reported by Text, so only a name that was read but not recognised
  // adds a fault here.
  if (className && !(type = ConcreteRuleClass(*className))) p.Add("unknown class " + Named(*className));
  RulePtr record = type ? MakeRule(*type) : nullptr;
  const bool sumFamily = record && AsSumRule(*record);

  for (auto& [key, value] : j.items()) {
    bool known = key == "class" || key == "rule" || key == "numberOfDice" || key == "trigger" ||
                 (record && key == (sumFamily ? "sum" : "combination"));
    // Without a record nothing says which of the two value fields belongs, so both are let
    // through; with one, a sum rule carrying "combination" is reported.
    if (!known && (record || (key != "sum" && key != "combination"))) p.Add("unknown field " + Named(key));
  }
  if (auto kind = Text(j, "rule", p)) {
    if (auto rule = ByName(*kind, kAllRules, RuleName); !rule)
      p.Add("unknown rule kind " + Named(*kind));
    else if (record)
      record->rule = *rule;
  }
  if (auto trigger = Text(j, "trigger", p)) {
    if (auto zone = ByName(*trigger, kAllTriggers, TriggerName); !zone)
      p.Add("unknown trigger " + Named(*trigger));
    else if (record)
      record->trigger = *zone;
  }
  std::optional<std::int32_t> dice;
  if (auto it = j.find("numberOfDice"); it == j.end())
    p.Add(Field("numberOfDice") + " is missing");
  else
    dice = Int32(*it, "numberOfDice", 1, 6, "", p);
  if (!record) {
    // No record to check: at least say what is wrong with the dice count.
    if (dice && (*dice < 1 || *dice > 6)) p.Add("numberOfDice " + std::to_string(*dice) + " is outside 1 to 6");
    return nullptr;
  }
  // Fields that could not be read get a harmless value so the record check below reports only
  // what is wrong with the values given; without a usable dice count the check is left out.
  record->numberOfDice = dice.value_or(1);
  // Held as int64 because the count has not been range-checked yet: with 2000000000 dice, 6 * n
  // would overflow an int32.
  const std::int64_t n = dice.value_or(1);
  const std::string forDice = " for " + Count(n, "die", "dice");
  if (sumFamily) {
    if (auto it = j.find("sum"); it == j.end()) {
      p.Add(Field("sum") + " is missing");
    } else if (auto sum = Int32(*it, "sum", n, 6 * n, forDice, p)) {
      static_cast<BaseSumRule&>(*record).sum = *sum;
    } else {
      // n dice show at least n, so this filler fits the count: 3 for three dice.
      static_cast<BaseSumRule&>(*record).sum = static_cast<std::int32_t>(n);
    }
  } else {
    auto& combination = static_cast<BaseCombinationRule&>(*record).combination;
    auto it = j.find("combination");
    if (it == j.end() || !it->is_array()) {
      p.Add(Field("combination") + " must be a list of faces");
      combination.push_back(1);
    } else {
      bool badFace = false;
      for (const Json& f : *it) {
        // Int32's own message is thrown away; the first bad face gets one shared wording and later
        // ones add nothing.
        Problems faceProblems;
        auto face = Int32(f, "combination face", 1, 6, "", faceProblems);
        if (face) {
          combination.push_back(*face);
        } else if (!badFace) {
          badFace = true;
          p.Add("combination face " + Shortened(f.dump()) + " is not a face from 1 to 6");
        }
      }
      // A shorter result than the given list means some faces could not be read. With 2 dice,
      // ["x", 6, 6, 6] leaves three faces: the fault names the 4 given, then the list is cut to 2
      // so that its length is not reported a second time.
      if (it->empty() || combination.size() != it->size()) {
        // Count the faces as given; CheckRule sees only those that were numbers.
        if (it->empty() || it->size() > static_cast<std::size_t>(n))
          p.Add("combination has " + Count(static_cast<long long>(it->size()), "face", "faces") + "; it needs 1 to " +
                std::to_string(n));
        if (combination.empty()) combination.push_back(1);
        if (combination.size() > static_cast<std::size_t>(n)) combination.resize(static_cast<std::size_t>(n));
      }
    }
  }
  if (dice) p.AddAll(CheckRule(*record));
  return record;
}

}  // namespace

// Entries must not be null. Keys come out in the order assigned here, since ordered_json keeps
// insertion order.
Json RulesToJson(std::span<const RulePtr> rules) {
  Json list = Json::array();
  for (const RulePtr& r : rules) {
    Json j;
    j["class"] = r->ClassName();
    j["rule"] = RuleName(r->rule);
    j["numberOfDice"] = r->numberOfDice;
    j["trigger"] = TriggerName(r->trigger);
    if (const auto* sum = AsSumRule(*r)) j["sum"] = sum->sum;
    if (const auto* combination = AsCombinationRule(*r)) j["combination"] = combination->combination;
    list.push_back(std::move(j));
  }
  // A braced list whose only element is a pair starting with a string becomes an object, not an
  // array.
  return Json{{"rules", std::move(list)}};
}

Result<std::vector<RulePtr>> RulesFromJson(const Json& document) {
  if (!document.is_object() || !document.contains("rules") || !document["rules"].is_array())
    return Failure{"expected an object with a \"rules\" list"};
  const Json& list = document["rules"];
  std::vector<RulePtr> rules;
  // Runs parallel to list and rules; an empty text marks a record without faults.
  std::vector<std::string> bad(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    Problems p;
    RulePtr r = RuleFromJson(list[i], p);
    if (!p.Empty()) {
      bad[i] = p.Text();
      r = nullptr;
    }
    // Bad records go in as null rather than being skipped, so index i means the same record in all
    // three lists and the messages point at the right place.
    rules.push_back(r);
  }
  for (const DuplicateRule& d : FindDuplicateRules(rules)) {
    const BaseRule& r = *rules[d.second];
    bad[d.second] = "same trigger " + std::string(TriggerName(r.trigger)) + " and dice count " +
                    std::to_string(r.numberOfDice) + " as " + RecordName(d.first) +
                    "; the rule book would only ever use the first";
  }
  std::string message;
  std::size_t badCount = 0;
  for (std::size_t i = 0; i < bad.size(); ++i) {
    if (bad[i].empty()) continue;
    ++badCount;
    message += RecordName(i) + ": " + bad[i] + "\n";
  }
  if (badCount == 0) return rules;
  message += std::to_string(badCount) + " of " + Count(static_cast<long long>(list.size()), "rule", "rules") +
             (badCount == 1 ? " is" : " are") + " not valid";
  return Failure{message};
}

Result<std::vector<RulePtr>> ParseRulesJson(std::string_view text, std::string_view name) {
  auto document = ParseJson(text, name);
  if (!document) return Failure{document.Error()};
  return RulesFromJson(*document);
}

}  // namespace tumbo
