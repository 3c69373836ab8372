/*
 * Turns one KIND:VALUE argument into a rule object. The kind is looked up in a table that gives
 * the class to create and the rule value to store; the rest is then read as one number or as a
 * list of faces, depending on the created object's base class. The dice check comes last, when the
 * rule is filled in, and each failure quotes the whole argument.
 */
#include "app/RuleArgument.h"

#include <charconv>

#include "engine/RuleFit.h"

namespace tumbo {

namespace {

struct Kind {
  std::string_view name;
  RuleClass type;
  Rule rule;
};

// Both combination kinds store Rule::Combination, so only the class tells them apart.
constexpr Kind kKinds[] = {
    {"sum", RuleClass::SumRule, Rule::Sum},
    {"not-sum", RuleClass::SumAvoidRule, Rule::SumAvoid},
    {"at-least", RuleClass::SumGreaterRule, Rule::SumGreater},
    {"at-most", RuleClass::SumLessRule, Rule::SumLess},
    {"combination", RuleClass::CombinationRule, Rule::Combination},
    {"avoid-combination", RuleClass::CombinationAvoidRule, Rule::Combination},
};

// Repeats the names in kKinds for the failure messages; a new kind must be added to both.
constexpr std::string_view kKindList = "sum, not-sum, at-least, at-most, combination, avoid-combination";

// The whole text must be used up: "12" passes, while "12x", " 12", "+12" and values too large for
// int fail. A minus sign is accepted.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

Failure Fail(std::string message) { return Failure{std::move(message)}; }

// Built by appending: gcc 12 at -O2 warns falsely (-Wrestrict) on "'" + std::string(...).
std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  out += text;
  out += '\'';
  return out;
}

}  // namespace

Result<RulePtr> ParseRuleArgument(std::string_view text, int diceCount) {
  const std::string quoted = Quote(text);
  auto colon = text.find(':');
  if (colon == std::string_view::npos)
    return Fail("rule " + quoted + " needs the form KIND:VALUE (kinds: " + std::string(kKindList) + ")");
  std::string_view kindName = text.substr(0, colon);
  std::string_view value = text.substr(colon + 1);
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (k.name == kindName) kind = &k;
  if (!kind)
    return Fail("rule " + quoted + ": unknown kind " + Quote(kindName) + " (kinds: " + std::string(kKindList) + ")");

  RulePtr rule = MakeRule(kind->type);
  rule->rule = kind->rule;
  rule->numberOfDice = diceCount;
  if (auto* sum = dynamic_cast<BaseSumRule*>(rule.get())) {
    if (!ParseInt(value, sum->sum)) return Fail("rule " + quoted + ": the sum must be a whole number");
  } else if (auto* combo = dynamic_cast<BaseCombinationRule*>(rule.get())) {
    std::size_t start = 0;
    // With <=, an empty part after a trailing comma is still visited: for "6," start becomes 2,
    // equal to the size, and ParseInt rejects the empty part. An empty value fails the same way.
    while (start <= value.size()) {
      std::size_t comma = value.find(',', start);
      std::string_view part = value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      int face = 0;
      if (!ParseInt(part, face))
        return Fail("rule " + quoted + ": faces must be whole numbers separated by commas (6,6,1)");
      combo->combination.push_back(face);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  if (Status fits = RuleFitsDice(*rule, diceCount); !fits) return Fail("rule " + quoted + ": " + fits.Error());
  return rule;
}

}  // namespace tumbo
