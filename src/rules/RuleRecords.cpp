/*
 * Names, builds, copies, compares and checks rule records, keeping no state between calls. Most of
 * the work is chosen by the record's class: MakeRule turns a class into a new record, CloneRule
 * fills such a record from an existing one, and RuleHolds tests rolled faces against it. A new
 * class therefore needs its own case in RuleClassName, ParentOf, MakeRule and RuleHolds.
 */
#include "rules/RuleRecords.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace tumbo {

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

// Works by exclusion, so a newly added class counts as concrete at once, while MakeRule returns
// nullptr for it until it gets a case there.
bool IsConcreteRuleClass(RuleClass type) {
  return type != RuleClass::BaseRule && type != RuleClass::BaseSumRule && type != RuleClass::BaseCombinationRule;
}

namespace {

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

// One step up is enough because the hierarchy has two levels below BaseRule, which the first test
// handles. SumRule against BaseSumRule matches through ParentOf; BaseSumRule against SumRule is
// false.
bool RuleClassIsA(RuleClass type, RuleClass base) {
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

// The record must be of a class MakeRule can build, as its result is used unchecked. Fields are
// copied one by one, so a new field has to be added here and in SameContents.
RulePtr CloneRule(const BaseRule& rule) {
  RulePtr copy = MakeRule(rule.Class());
  copy->rule = rule.rule;
  copy->numberOfDice = rule.numberOfDice;
  copy->trigger = rule.trigger;
  if (auto* sum = AsSumRule(rule)) static_cast<BaseSumRule&>(*copy).sum = sum->sum;
  if (auto* combination = AsCombinationRule(rule))
    static_cast<BaseCombinationRule&>(*copy).combination = combination->combination;
  return copy;
}

bool SameContents(const BaseRule& a, const BaseRule& b) {
  if (a.Class() != b.Class() || a.rule != b.rule || a.numberOfDice != b.numberOfDice || a.trigger != b.trigger)
    return false;
  if (auto* sa = AsSumRule(a)) return sa->sum == AsSumRule(b)->sum;
  // Order counts here: {1, 2} and {2, 1} differ, although ShowsAll treats them alike.
  if (auto* ca = AsCombinationRule(a)) return ca->combination == AsCombinationRule(b)->combination;
  return true;
}

namespace {

// True when the faces contain every value of `combination`, counted with repetition.
bool ShowsAll(std::span<const int> faces, const std::vector<std::int32_t>& combination) {
  std::array<int, 7> available{};
  for (int f : faces)
    if (f >= 1 && f <= 6) ++available[static_cast<std::size_t>(f)];
  for (std::int32_t v : combination) {
    // The range test comes first because v is then used as an index. Each match uses up one face:
    // faces 2, 5, 5 cover {5, 5}, but 2, 2, 5 run out at the second 5.
    if (v < 1 || v > 6 || available[static_cast<std::size_t>(v)] == 0) return false;
    --available[static_cast<std::size_t>(v)];
  }
  return true;
}

}  // namespace

// Both sum limits include the target: faces 3 and 4 against sum 7 satisfy SumRule, SumGreaterRule
// and SumLessRule, and fail SumAvoidRule.
bool RuleHolds(const BaseRule& rule, std::span<const int> faces) {
  long total = std::accumulate(faces.begin(), faces.end(), 0L);
  switch (rule.Class()) {
    case RuleClass::SumRule: return total == AsSumRule(rule)->sum;
    case RuleClass::SumAvoidRule: return total != AsSumRule(rule)->sum;
    case RuleClass::SumGreaterRule: return total >= AsSumRule(rule)->sum;
    case RuleClass::SumLessRule: return total <= AsSumRule(rule)->sum;
    case RuleClass::CombinationRule: return ShowsAll(faces, AsCombinationRule(rule)->combination);
    case RuleClass::CombinationAvoidRule: return !ShowsAll(faces, AsCombinationRule(rule)->combination);
    default: return false;
  }
}

}  // namespace tumbo
