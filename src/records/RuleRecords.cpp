/*
 * Names, builds, copies, compares and validates rule records, and decides whether a finished roll
 * satisfies one. Behaviour follows the record's class, as reported by Class(), while the stored
 * kind in `rule` is compared, copied and checked but never steers a roll. AsSumRule and
 * AsCombinationRule give access to the family's own field and return null for the other family.
 * CheckRule judges one record by itself; FindDuplicateRules then compares the records that pass it
 * with each other. The functions keep no state between calls.
 */
#include "records/RuleRecords.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace tumbo {

// CheckRule takes an empty name as the sign that a stored number is no rule kind, so a new kind
// without a case here would be rejected as invalid.
std::string_view RuleName(Rule rule) {
  switch (rule) {
    case Rule::Combination: return "Combination";
    case Rule::Sum: return "Sum";
    case Rule::SumAvoid: return "SumAvoid";
    case Rule::SumGreater: return "SumGreater";
    case Rule::SumLess: return "SumLess";
  }
  return {};
}

// The empty result for an unlisted value is also CheckRule's test for a valid trigger.
std::string_view TriggerName(Trigger trigger) {
  switch (trigger) {
    case Trigger::LeftBottom: return "LeftBottom";
    case Trigger::RightBottom: return "RightBottom";
    case Trigger::LeftTop: return "LeftTop";
    case Trigger::RightTop: return "RightTop";
  }
  return {};
}

std::string_view RuleClassName(RuleClass type) {
  switch (type) {
    case RuleClass::BaseRule: return "BaseRule";
    case RuleClass::BaseSumRule: return "BaseSumRule";
    case RuleClass::BaseCombinationRule: return "BaseCombinationRule";
    case RuleClass::SumRule: return "SumRule";
    case RuleClass::SumAvoidRule: return "SumAvoidRule";
    case RuleClass::SumGreaterRule: return "SumGreaterRule";
    case RuleClass::SumLessRule: return "SumLessRule";
    case RuleClass::CombinationRule: return "CombinationRule";
    case RuleClass::CombinationAvoidRule: return "CombinationAvoidRule";
  }
  return {};
}

// Works by exclusion: a new class counts as concrete unless it is named here, and a new leaf also
// needs a case in MakeRule and RuleHolds.
bool IsConcreteRuleClass(RuleClass type) {
  return type != RuleClass::BaseRule && type != RuleClass::BaseSumRule && type != RuleClass::BaseCombinationRule;
}

namespace {

// Goes up one level only; the default covers the two family bases and BaseRule, which is its own
// parent here.
RuleClass ParentOf(RuleClass type) {
  switch (type) {
    case RuleClass::SumRule:
    case RuleClass::SumAvoidRule:
    case RuleClass::SumGreaterRule:
    case RuleClass::SumLessRule: return RuleClass::BaseSumRule;
    case RuleClass::CombinationRule:
    case RuleClass::CombinationAvoidRule: return RuleClass::BaseCombinationRule;
    default: return RuleClass::BaseRule;
  }
}

}  // namespace

bool RuleClassIsA(RuleClass type, RuleClass base) {
  // With the root answered here, one step up is enough below, because leaves sit just two levels
  // under BaseRule.
  if (type == base || base == RuleClass::BaseRule) return true;
  return type != RuleClass::BaseRule && ParentOf(type) == base;
}

RulePtr MakeRule(RuleClass type) {
  switch (type) {
    case RuleClass::SumRule: return std::make_shared<SumRule>();
    case RuleClass::SumAvoidRule: return std::make_shared<SumAvoidRule>();
    case RuleClass::SumGreaterRule: return std::make_shared<SumGreaterRule>();
    case RuleClass::SumLessRule: return std::make_shared<SumLessRule>();
    case RuleClass::CombinationRule: return std::make_shared<CombinationRule>();
    case RuleClass::CombinationAvoidRule: return std::make_shared<CombinationAvoidRule>();
    default: return nullptr;
  }
}

RulePtr CloneRule(const BaseRule& rule) {
  // Class() must name a leaf: MakeRule returns null for the abstract bases and the result is
  // dereferenced unchecked.
  RulePtr copy = MakeRule(rule.Class());
  copy->rule = rule.rule;
  copy->numberOfDice = rule.numberOfDice;
  copy->trigger = rule.trigger;
  // The downcast is sound because the copy was made with the same class as the source, so it
  // belongs to the same family.
  if (auto* sum = AsSumRule(rule)) static_cast<BaseSumRule&>(*copy).sum = sum->sum;
  if (auto* combination = AsCombinationRule(rule))
    static_cast<BaseCombinationRule&>(*copy).combination = combination->combination;
  return copy;
}

bool SameContents(const BaseRule& a, const BaseRule& b) {
  if (a.Class() != b.Class() || a.rule != b.rule || a.numberOfDice != b.numberOfDice || a.trigger != b.trigger)
    return false;
  // The classes are already known to be equal, so the cast of `b` cannot be null when that of `a`
  // is not.
  if (auto* sa = AsSumRule(a)) return sa->sum == AsSumRule(b)->sum;
  // Order counts here: {1, 2} and {2, 1} differ, although RuleHolds treats them alike.
  if (auto* ca = AsCombinationRule(a)) return ca->combination == AsCombinationRule(b)->combination;
  return true;
}

namespace {

// True when the faces contain every value of `combination`, counted with repetition.
bool ShowsAll(std::span<const int> faces, const std::vector<std::int32_t>& combination) {
  // Seven slots let a face value index its own counter; slot 0 stays unused.
  std::array<int, 7> available{};
  for (int f : faces)
    if (f >= 1 && f <= 6) ++available[static_cast<std::size_t>(f)];
  // Each wanted value uses up one die. For {6, 6}, faces 6, 3, 6 take the count of sixes from 2 to
  // 0 and pass, while 6, 3, 1 fail at the second six. An empty combination passes with any faces.
  for (std::int32_t v : combination) {
    if (v < 1 || v > 6 || available[static_cast<std::size_t>(v)] == 0) return false;
    --available[static_cast<std::size_t>(v)];
  }
  return true;
}

}  // namespace

// Neither numberOfDice nor the trigger is looked at, so the caller must pair the rule with the
// right roll.
bool RuleHolds(const BaseRule& rule, std::span<const int> faces) {
  long total = std::accumulate(faces.begin(), faces.end(), 0L);
  switch (rule.Class()) {
    case RuleClass::SumRule: return total == AsSumRule(rule)->sum;
    case RuleClass::SumAvoidRule: return total != AsSumRule(rule)->sum;
    // The bound itself counts: with sum 10, a total of 10 satisfies both this class and
    // SumLessRule.
    case RuleClass::SumGreaterRule: return total >= AsSumRule(rule)->sum;
    case RuleClass::SumLessRule: return total <= AsSumRule(rule)->sum;
    case RuleClass::CombinationRule: return ShowsAll(faces, AsCombinationRule(rule)->combination);
    case RuleClass::CombinationAvoidRule: return !ShowsAll(faces, AsCombinationRule(rule)->combination);
    default: return false;
  }
}

namespace {

// The kind a record of each leaf class is made with (CombinationAvoidRule has none of its own and
// is stored with Combination, where every record starts).
Rule KindOfClass(RuleClass type) {
  switch (type) {
    case RuleClass::SumRule: return Rule::Sum;
    case RuleClass::SumAvoidRule: return Rule::SumAvoid;
    case RuleClass::SumGreaterRule: return Rule::SumGreater;
    case RuleClass::SumLessRule: return Rule::SumLess;
    default: return Rule::Combination;
  }
}

std::string DiceWord(std::int64_t n) { return std::to_string(n) + (n == 1 ? " die" : " dice"); }

}  // namespace

Status CheckRule(const BaseRule& rule) {
  std::vector<std::string> problems;
  const std::int64_t n = rule.numberOfDice;
  // The checks that depend on the dice count run only when it is valid, so a bad count does not
  // cause misleading follow-on messages.
  const bool diceOk = n >= 1 && n <= 6;
  if (!diceOk) problems.push_back("numberOfDice " + std::to_string(n) + " is outside 1 to 6");
  if (RuleName(rule.rule).empty()) {
    problems.push_back("rule " + std::to_string(static_cast<std::int32_t>(rule.rule)) + " is not a rule kind");
  } else if (rule.rule != KindOfClass(rule.Class())) {
    problems.push_back("rule " + std::string(RuleName(rule.rule)) + " does not fit the class " +
                       std::string(rule.ClassName()) + " (it needs " + std::string(RuleName(KindOfClass(rule.Class()))) +
                       ")");
  }
  if (TriggerName(rule.trigger).empty())
    problems.push_back("trigger " + std::to_string(static_cast<std::int32_t>(rule.trigger)) + " is not a trigger zone");
  if (const auto* sum = AsSumRule(rule)) {
    // Every die shows at least 1 and at most 6, so three dice reach 3 to 18 and a sum of 2 or 19
    // is reported.
    if (diceOk && (sum->sum < n || sum->sum > 6 * n))
      problems.push_back("sum " + std::to_string(sum->sum) + " is outside " + std::to_string(n) + " to " +
                         std::to_string(6 * n) + " for " + DiceWord(n));
  } else if (const auto* combination = AsCombinationRule(rule)) {
    const auto& faces = combination->combination;
    // An empty combination is a problem whatever the dice count; the upper limit needs a valid
    // one, which also keeps the cast from seeing a negative number.
    if (faces.empty() || (diceOk && faces.size() > static_cast<std::size_t>(n)))
      problems.push_back("combination has " + std::to_string(faces.size()) + (faces.size() == 1 ? " face" : " faces") +
                         "; it needs 1 to " + std::to_string(diceOk ? n : 6));
    for (std::int32_t face : faces)
      if (face < 1 || face > 6) problems.push_back("combination face " + std::to_string(face) + " is not a face from 1 to 6");
  }
  if (problems.empty()) return {};
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "; ") + p;
  return Failure{text};
}

std::vector<DuplicateRule> FindDuplicateRules(std::span<const RulePtr> rules) {
  std::vector<DuplicateRule> found;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (!rules[i] || !CheckRule(*rules[i])) continue;
    // Scanning from the front and stopping at the first match pairs each duplicate once, with the
    // earliest rule of its group: three alike give {0, 1} and {0, 2}. A rule named as `first` is
    // therefore never a `second`, so a caller can drop every `second` and keep one per group.
    for (std::size_t j = 0; j < i; ++j) {
      // A record that fails the check must not claim the trigger and dice count, or a valid later
      // rule would be reported as its duplicate.
      if (!rules[j] || !CheckRule(*rules[j])) continue;
      if (rules[j]->trigger == rules[i]->trigger && rules[j]->numberOfDice == rules[i]->numberOfDice) {
        found.push_back({j, i});
        break;
      }
    }
  }
  return found;
}

}  // namespace tumbo
