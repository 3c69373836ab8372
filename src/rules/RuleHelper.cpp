/*
 * Turns rule kinds, record classes and stored rules into display text. Look-ups by kind go
 * straight to the tables that Get builds on its first call; look-ups by class first go back to the
 * kind through KindOf, so both routes end at the same strings. The tables live until the program
 * ends, which is why descriptions can be returned by reference. The lines for a stored rule are
 * put together afresh on each call.
 */
#include "rules/RuleHelper.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "rules/TriggerHelper.h"

namespace tumbo {
namespace {

struct Tables {
  // In map order (the kinds' numeric order), as the class look-up promises.
  std::vector<std::pair<Rule, RuleClass>> typeMap;
  std::map<Rule, std::string> descriptionMap;
  std::map<Rule, std::string> longDescriptionMap;
};

const Tables& Get() {
  // A function-local static is built once, even when several threads make the first call together.
  static const Tables tables = [] {
    Tables t;
    t.typeMap = {{Rule::Combination, RuleClass::CombinationRule},
                 {Rule::Sum, RuleClass::SumRule},
                 {Rule::SumAvoid, RuleClass::SumAvoidRule},
                 {Rule::SumGreater, RuleClass::SumGreaterRule},
                 {Rule::SumLess, RuleClass::SumLessRule}};
    t.descriptionMap = {{Rule::Combination, "Combination"},
                        {Rule::Sum, "Sum"},
                        {Rule::SumAvoid, "Not sum"},
                        {Rule::SumGreater, "Greater than sum"},
                        {Rule::SumLess, "Less than sum"}};
    t.longDescriptionMap = {
        {Rule::Combination, "You will get this exact combination as a result"},
        {Rule::Sum, "The result of the dice will have a total sum equal to this number"},
        {Rule::SumAvoid, "The result of the dice will have any random total sum except for this number"},
        {Rule::SumGreater, "The result of the dice will have a total sum greater than or equal to this number"},
        {Rule::SumLess, "The result of the dice will have a total sum less than or equal to this number"}};
    return t;
  }();
  return tables;
}

// Uses find because operator[] would insert an empty text for an unknown kind and cannot be called
// on a const map.
const std::string& Lookup(const std::map<Rule, std::string>& map, Rule rule) {
  auto it = map.find(rule);
  if (it == map.end())
    throw std::out_of_range("no rule kind has the value " + std::to_string(static_cast<int>(rule)));
  return it->second;
}

Rule KindOf(RuleClass type) {
  for (auto& [kind, cls] : Get().typeMap)
    if (cls == type) return kind;
  throw std::out_of_range("no rule kind is stored as " + std::string(RuleClassName(type)));
}

}  // namespace

RuleClass RuleHelper::GetRuleType(Rule rule) {
  for (auto& [kind, cls] : Get().typeMap)
    if (kind == rule) return cls;
  throw std::out_of_range("no rule kind has the value " + std::to_string(static_cast<int>(rule)));
}

const std::string& RuleHelper::GetDescription(Rule rule) { return Lookup(Get().descriptionMap, rule); }
const std::string& RuleHelper::GetLongDescription(Rule rule) { return Lookup(Get().longDescriptionMap, rule); }
const std::string& RuleHelper::GetDescription(RuleClass type) { return GetDescription(KindOf(type)); }
const std::string& RuleHelper::GetLongDescription(RuleClass type) { return GetLongDescription(KindOf(type)); }

std::string RuleHelper::DiceCount(int numberOfDice) {
  // Only exactly 1 is singular, so 0 gives "0 dice".
  return std::to_string(numberOfDice) + (numberOfDice == 1 ? " die" : " dice");
}

std::string RuleHelper::TitleLine(const BaseRule& rule) {
  return DiceCount(rule.numberOfDice) + " - " + TriggerHelper::GetDescription(rule.trigger);
}

std::optional<std::string> RuleHelper::TargetLine(const BaseRule& rule) {
  // Dereferences the sum record unchecked, so it may be called only from the four sum cases below;
  // a SumLessRule with sum 9 gives "sum ≤ 9".
  auto sum = [&](const char* op) { return std::string("sum ") + op + " " + std::to_string(AsSumRule(rule)->sum); };
  switch (rule.Class()) {
    case RuleClass::SumRule: return sum("=");
    case RuleClass::SumAvoidRule: return sum("\u2260");
    case RuleClass::SumGreaterRule: return sum("\u2265");
    case RuleClass::SumLessRule: return sum("\u2264");
    // An empty string still counts as a value, so the caller can tell a rule without text here
    // from a class that yields nullopt.
    case RuleClass::CombinationRule: return std::string();
    default: return std::nullopt;
  }
}

}  // namespace tumbo
