// `tumbo rules` and `tumbo sets`: list, export and import the stored rule and dice-set lists as
// JSON (backup and restore). Import checks every record first and writes nothing when any is bad;
// it replaces the stored list through the same save path as the app.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Cli.h"
#include "platform/storage/Files.h"
#include "rules/Repository.h"
#include "rules/RuleHelper.h"
#include "rules/RuleRecords.h"

namespace tumbo {
namespace {

using Json = nlohmann::ordered_json;

// ---- values to and from JSON ----

// The shortest decimal that reads back as the same float, so exported colours are exact and tidy.
Json FloatJson(float value) {
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, result.ptr);
  double d = std::strtod(text.c_str(), nullptr);
  if (static_cast<float>(d) != value) d = static_cast<double>(value);
  return d;
}

std::string Hex(const ColorPtr& c) {
  if (!c) return "------";
  auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", channel(c->r), channel(c->g), channel(c->b));
  return buf;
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

Json RulesToJson(const std::vector<RulePtr>& rules) {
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
  return Json{{"rules", std::move(list)}};
}

// Colours go into one table so colour objects shared between materials stay shared on import.
Json SetsToJson(const std::vector<DiceSetPtr>& sets) {
  Json colors = Json::array();
  std::map<const SerializableColor*, int> index;
  auto colorRef = [&](const ColorPtr& c) -> Json {
    if (!c) return nullptr;
    auto [it, added] = index.emplace(c.get(), static_cast<int>(index.size()));
    if (added) colors.push_back(Json::array({FloatJson(c->r), FloatJson(c->g), FloatJson(c->b)}));
    return it->second;
  };
  Json list = Json::array();
  for (const DiceSetPtr& s : sets) {
    Json materials = Json::array();
    for (const DiceMaterialPtr& m : s->diceMaterials) {
      Json jm;
      jm["effect"] = DiceEffectName(m->effect);
      jm["type"] = DiceTypeName(m->type);
      jm["primaryColor"] = colorRef(m->primaryColor);
      jm["secondaryColor"] = colorRef(m->secondaryColor);
      materials.push_back(std::move(jm));
    }
    Json js;
    js["immutable"] = s->immutable;
    js["diceMaterials"] = std::move(materials);
    list.push_back(std::move(js));
  }
  return Json{{"colors", std::move(colors)}, {"sets", std::move(list)}};
}

// Collects the problems of one record; a record with any problem is named with all of them.
class Problems {
 public:
  explicit Problems(std::string record) : _record(std::move(record)) {}
  void Add(const std::string& what) { _items.push_back(what); }
  [[nodiscard]] bool Empty() const { return _items.empty(); }
  [[nodiscard]] std::string Text() const {
    std::string out = _record + ": ";
    for (std::size_t i = 0; i < _items.size(); ++i) out += (i ? "; " : "") + _items[i];
    return out;
  }

 private:
  std::string _record;
  std::vector<std::string> _items;
};

void CheckKeys(const Json& j, std::initializer_list<const char*> allowed, Problems& p) {
  for (auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) p.Add("unknown field \"" + key + "\"");
  }
}

std::optional<std::string> Text(const Json& j, const char* key, Problems& p) {
  if (!j.contains(key)) {
    p.Add(std::string("\"") + key + "\" is missing");
    return std::nullopt;
  }
  if (!j[key].is_string()) {
    p.Add(std::string("\"") + key + "\" must be a text");
    return std::nullopt;
  }
  return j[key].get<std::string>();
}

std::optional<std::int64_t> Integer(const Json& j, const char* key, Problems& p) {
  if (!j.contains(key)) {
    p.Add(std::string("\"") + key + "\" is missing");
    return std::nullopt;
  }
  if (!j[key].is_number_integer()) {
    p.Add(std::string("\"") + key + "\" must be a whole number");
    return std::nullopt;
  }
  return j[key].get<std::int64_t>();
}

RulePtr RuleFromJson(const Json& j, Problems& p) {
  if (!j.is_object()) {
    p.Add("not an object");
    return nullptr;
  }
  auto className = Text(j, "class", p);
  auto kind = Text(j, "rule", p);
  auto trigger = Text(j, "trigger", p);
  auto dice = Integer(j, "numberOfDice", p);
  std::optional<RuleClass> type;
  if (className && !(type = ConcreteRuleClass(*className))) p.Add("unknown class \"" + *className + "\"");
  std::optional<Rule> rule;
  if (kind && !(rule = ByName(*kind, kAllRules, RuleName))) p.Add("unknown rule kind \"" + *kind + "\"");
  std::optional<Trigger> zone;
  if (trigger && !(zone = ByName(*trigger, kAllTriggers, TriggerName)))
    p.Add("unknown trigger \"" + *trigger + "\"");
  if (dice && (*dice < 1 || *dice > 6)) p.Add("numberOfDice " + std::to_string(*dice) + " is outside 1 to 6");
  if (!type) return nullptr;

  RulePtr record = MakeRule(*type);
  const bool sumFamily = AsSumRule(*record) != nullptr;
  CheckKeys(j, {"class", "rule", "numberOfDice", "trigger", sumFamily ? "sum" : "combination"}, p);
  const std::int64_t n = dice.value_or(1);
  if (sumFamily) {
    auto sum = Integer(j, "sum", p);
    if (sum && dice && (*sum < n || *sum > 6 * n))
      p.Add("sum " + std::to_string(*sum) + " is outside " + std::to_string(n) + " to " + std::to_string(6 * n) +
            " for " + std::to_string(n) + " dice");
    if (sum) static_cast<BaseSumRule&>(*record).sum = static_cast<std::int32_t>(*sum);
  } else {
    auto& combination = static_cast<BaseCombinationRule&>(*record).combination;
    if (!j.contains("combination") || !j["combination"].is_array()) {
      p.Add("\"combination\" must be a list of faces");
    } else {
      const Json& faces = j["combination"];
      if (faces.empty() || (dice && faces.size() > static_cast<std::size_t>(n)))
        p.Add("combination has " + std::to_string(faces.size()) + " faces; it needs 1 to " + std::to_string(n));
      for (const Json& f : faces) {
        if (!f.is_number_integer() || f.get<std::int64_t>() < 1 || f.get<std::int64_t>() > 6) {
          p.Add("combination face " + f.dump() + " is not a face from 1 to 6");
          continue;
        }
        combination.push_back(f.get<std::int32_t>());
      }
    }
  }
  if (rule) record->rule = *rule;
  if (zone) record->trigger = *zone;
  if (dice) record->numberOfDice = static_cast<std::int32_t>(*dice);
  return record;
}

ColorPtr ColorFromJson(const Json& v, const std::vector<ColorPtr>& table, const char* key, Problems& p) {
  const std::string name = std::string("\"") + key + "\"";
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < 0 || i >= static_cast<std::int64_t>(table.size()) || !table[static_cast<std::size_t>(i)]) {
      p.Add(name + " refers to colour " + std::to_string(i) + ", which the colour table does not hold");
      return nullptr;
    }
    return table[static_cast<std::size_t>(i)];
  }
  if (v.is_array() && v.size() == 3) {
    float rgb[3];
    bool ok = true;
    for (std::size_t c = 0; c < 3; ++c) {
      ok = ok && v[c].is_number() && v[c].get<double>() >= 0.0 && v[c].get<double>() <= 1.0;
      if (ok) rgb[c] = v[c].get<float>();
    }
    if (ok) return MakeColor(rgb[0], rgb[1], rgb[2]);
  }
  p.Add(name + " must be a colour index or three channels from 0 to 1");
  return nullptr;
}

DiceSetPtr SetFromJson(const Json& j, const std::vector<ColorPtr>& colors, Problems& p) {
  if (!j.is_object()) {
    p.Add("not an object");
    return nullptr;
  }
  CheckKeys(j, {"immutable", "diceMaterials"}, p);
  auto set = std::make_shared<DiceSet>();
  if (!j.contains("immutable") || !j["immutable"].is_boolean())
    p.Add("\"immutable\" must be true or false");
  else
    set->immutable = j["immutable"].get<bool>();
  if (!j.contains("diceMaterials") || !j["diceMaterials"].is_array()) {
    p.Add("\"diceMaterials\" must be a list of materials");
    return set;
  }
  const Json& materials = j["diceMaterials"];
  if (materials.size() != kDiceInSet)
    p.Add("it has " + std::to_string(materials.size()) + " materials; a set needs exactly " +
          std::to_string(kDiceInSet));
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const Json& m = materials[i];
    Problems mp("material " + std::to_string(i + 1));
    auto material = std::make_shared<DiceMaterial>();
    if (!m.is_object()) {
      mp.Add("not an object");
    } else {
      CheckKeys(m, {"effect", "type", "primaryColor", "secondaryColor"}, mp);
      if (auto effect = Text(m, "effect", mp)) {
        if (auto e = ByName(*effect, kAllDiceEffects, DiceEffectName))
          material->effect = *e;
        else
          mp.Add("unknown effect \"" + *effect + "\"");
      }
      if (m.contains("type") && m["type"] != "D6Pips") mp.Add("type must be \"D6Pips\"");
      for (const char* key : {"primaryColor", "secondaryColor"}) {
        if (!m.contains(key)) {
          mp.Add(std::string("\"") + key + "\" is missing");
          continue;
        }
        ColorPtr c = ColorFromJson(m[key], colors, key, mp);
        (std::string_view(key) == "primaryColor" ? material->primaryColor : material->secondaryColor) = c;
      }
    }
    if (!mp.Empty()) p.Add(mp.Text());
    set->diceMaterials.push_back(material);
  }
  return set;
}

// ---- the commands ----

struct ListOptions {
  bool json = false;
  std::string file;
};

std::optional<Json> ReadJsonFile(const std::string& file, CommandContext& ctx) {
  std::string text;
  if (file == "-") {
    std::stringstream ss;
    ss << std::cin.rdbuf();
    text = ss.str();
  } else {
    std::string error;
    auto bytes = ReadWholeFile(file, &error);
    if (!bytes) {
      ctx.Fail(error, kExitUsage);
      return std::nullopt;
    }
    text.assign(bytes->begin(), bytes->end());
  }
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    ctx.Fail(file + " is not valid JSON: " + e.what());
    return std::nullopt;
  }
}

bool WriteJson(const std::string& file, const Json& json, CommandContext& ctx) {
  std::string text = json.dump(2) + "\n";
  if (file == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return true;
  }
  if (auto error = WriteFileAtomic(file, text)) {
    ctx.Fail(*error);
    return false;
  }
  return true;
}

// The stored list, or nothing (after saying why) when the file cannot be read.
template <class Item>
std::optional<std::vector<Item>> LoadOrFail(const Repository<Item>& repo, LoadMode mode, CommandContext& ctx) {
  auto loaded = repo.LoadAll(mode);
  if (!loaded.ok()) {
    ctx.Fail(*loaded.error);
    return std::nullopt;
  }
  return std::move(loaded.items);
}

void PrintRules(const std::vector<RulePtr>& rules) {
  if (rules.empty()) std::puts("No rules are stored.");
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const BaseRule& r = *rules[i];
    std::string line = std::to_string(i + 1) + ". " + RuleHelper::TitleLine(r) + ": ";
    if (const auto* c = AsCombinationRule(r)) {
      line += r.Class() == RuleClass::CombinationAvoidRule ? "not all of " : "faces ";
      for (std::size_t f = 0; f < c->combination.size(); ++f) line += (f ? " " : "") + std::to_string(c->combination[f]);
    } else {
      line += RuleHelper::TargetLine(r).value_or("");
    }
    std::puts(line.c_str());
  }
}

void PrintSets(const std::vector<DiceSetPtr>& sets) {
  if (sets.empty()) std::puts("No dice sets are stored.");
  for (std::size_t i = 0; i < sets.size(); ++i) {
    std::string line = std::to_string(i + 1) + "." + (sets[i]->immutable ? " (built-in)" : "");
    for (const DiceMaterialPtr& m : sets[i]->diceMaterials)
      line += " " + std::string(DiceEffectName(m->effect)) + " " + Hex(m->primaryColor) + "/" + Hex(m->secondaryColor);
    std::puts(line.c_str());
  }
}

void ImportRules(const std::string& file, CommandContext& ctx) {
  auto json = ReadJsonFile(file, ctx);
  if (!json) return;
  if (!json->is_object() || !json->contains("rules") || !(*json)["rules"].is_array()) {
    ctx.Fail(file + ": expected an object with a \"rules\" list");
    return;
  }
  std::vector<RulePtr> rules;
  std::vector<std::string> bad;
  const Json& list = (*json)["rules"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    Problems p("rule " + std::to_string(i + 1));
    RulePtr r = RuleFromJson(list[i], p);
    if (!p.Empty()) bad.push_back(p.Text());
    rules.push_back(r);
  }
  if (!bad.empty()) {
    for (const std::string& b : bad) std::fprintf(stderr, "tumbo: %s\n", b.c_str());
    ctx.Fail(std::to_string(bad.size()) + " of " + std::to_string(list.size()) +
             " rules are not valid; nothing was written");
    return;
  }
  RuleRepository repo;
  // An unreadable stored file is moved aside by this load rather than overwritten.
  auto loaded = repo.LoadAll(LoadMode::KeepAsideUnreadable);
  if (loaded.keptAs) std::fprintf(stderr, "tumbo: %s\n", loaded.error->c_str());
  if (auto error = repo.SaveAll(rules)) {
    ctx.Fail(*error);
    return;
  }
  std::printf("Imported %zu rules into %s\n", rules.size(), repo.FullPath().c_str());
}

void ImportSets(const std::string& file, CommandContext& ctx) {
  auto json = ReadJsonFile(file, ctx);
  if (!json) return;
  if (!json->is_object() || !json->contains("sets") || !(*json)["sets"].is_array()) {
    ctx.Fail(file + ": expected an object with a \"sets\" list");
    return;
  }
  std::vector<std::string> bad;
  std::vector<ColorPtr> colors;
  if (json->contains("colors")) {
    const Json& table = (*json)["colors"];
    Problems p("colour table");
    if (!table.is_array()) {
      p.Add("\"colors\" must be a list of colours");
    } else {
      for (std::size_t i = 0; i < table.size(); ++i) {
        Problems cp("colour " + std::to_string(i));
        colors.push_back(ColorFromJson(table[i], {}, "colors", cp));
        if (!cp.Empty()) p.Add(cp.Text());
      }
    }
    if (!p.Empty()) bad.push_back(p.Text());
  }
  std::vector<DiceSetPtr> sets;
  const Json& list = (*json)["sets"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    Problems p("set " + std::to_string(i + 1));
    DiceSetPtr s = SetFromJson(list[i], colors, p);
    if (!p.Empty()) bad.push_back(p.Text());
    sets.push_back(s);
  }
  if (!bad.empty()) {
    for (const std::string& b : bad) std::fprintf(stderr, "tumbo: %s\n", b.c_str());
    ctx.Fail(std::to_string(bad.size()) + " records are not valid; nothing was written");
    return;
  }
  DiceSetRepository repo;
  auto loaded = repo.LoadAll(LoadMode::KeepAsideUnreadable);
  if (loaded.keptAs) std::fprintf(stderr, "tumbo: %s\n", loaded.error->c_str());
  if (auto error = repo.SaveAll(sets)) {
    ctx.Fail(*error);
    return;
  }
  std::printf("Imported %zu dice sets into %s\n", sets.size(), repo.FullPath().c_str());
}

template <class Repo, class Item>
void AddListCommands(CLI::App& parent, CommandContext& ctx, const char* noun,
                     void (*print)(const std::vector<Item>&), Json (*toJson)(const std::vector<Item>&),
                     void (*import)(const std::string&, CommandContext&)) {
  auto options = std::make_shared<ListOptions>();

  CLI::App* list = parent.add_subcommand("list", std::string("Show the stored ") + noun);
  list->add_flag("--json", options->json, "Print the list as JSON (the export format)");
  list->callback([options, &ctx, print, toJson] {
    if (!ctx.Setup()) return;
    auto items = LoadOrFail(Repo(), LoadMode::ReadOnly, ctx);
    if (!items) return;
    if (options->json)
      WriteJson("-", toJson(*items), ctx);
    else
      print(*items);
  });

  CLI::App* exp = parent.add_subcommand("export", std::string("Write the stored ") + noun + " to a JSON file");
  exp->add_option("FILE", options->file, "Where to write (- for standard output)")->required();
  exp->callback([options, &ctx, toJson] {
    if (!ctx.Setup()) return;
    auto items = LoadOrFail(Repo(), LoadMode::ReadOnly, ctx);
    if (!items) return;
    WriteJson(options->file, toJson(*items), ctx);
  });

  CLI::App* imp = parent.add_subcommand("import", std::string("Replace the stored ") + noun + " with a JSON file's");
  imp->add_option("FILE", options->file, "The file to read (- for standard input)")->required();
  imp->callback([options, &ctx, import] {
    if (!ctx.Setup()) return;
    import(options->file, ctx);
  });

  // The global options (--data-dir, ...) live on the parent; let these pass them up.
  for (CLI::App* sub : {list, exp, imp}) sub->fallthrough();
}

}  // namespace

void RegisterRulesCommands(CLI::App& app, CommandContext& ctx) {
  CLI::App* rules = app.add_subcommand("rules", "List, export or import the stored rules (JSON backup)");
  rules->require_subcommand(1);
  AddListCommands<RuleRepository, RulePtr>(*rules, ctx, "rules", PrintRules, RulesToJson, ImportRules);

  CLI::App* sets = app.add_subcommand("sets", "List, export or import the stored dice sets (JSON backup)");
  sets->require_subcommand(1);
  AddListCommands<DiceSetRepository, DiceSetPtr>(*sets, ctx, "dice sets", PrintSets, SetsToJson, ImportSets);
}

}  // namespace tumbo
