/*
 * Pins down how rule kinds, rule classes and their wording fit together, and which rolls each
 * stored rule accepts. Records come from MakeRule by class; the two local builders, Sum and
 * Combination, then cast to the family's base class to fill in the target before RuleHolds,
 * TargetLine or CloneRule is tried on the result. Kind lookups go through RuleHelper, where a
 * value without wording throws, while MakeRule reports a class it can't build with a null pointer.
 * The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "rules/RuleHelper.h"
#include "records/RuleRecords.h"
#include "rules/TriggerHelper.h"

namespace tumbo {
namespace {

TEST(RuleHelper, KindsMapToTheirRecordClassAndWording) {
  struct Case {
    Rule rule;
    RuleClass type;
    const char* shortName;
    const char* longName;
  };
  const Case cases[] = {
      {Rule::Combination, RuleClass::CombinationRule, "Combination", "You will get this exact combination as a result"},
      {Rule::Sum, RuleClass::SumRule, "Sum", "The result of the dice will have a total sum equal to this number"},
      {Rule::SumAvoid, RuleClass::SumAvoidRule, "Not sum",
       "The result of the dice will have any random total sum except for this number"},
      {Rule::SumGreater, RuleClass::SumGreaterRule, "Greater than sum",
       "The result of the dice will have a total sum greater than or equal to this number"},
      {Rule::SumLess, RuleClass::SumLessRule, "Less than sum",
       "The result of the dice will have a total sum less than or equal to this number"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(RuleName(c.rule));
    EXPECT_EQ(RuleHelper::GetRuleType(c.rule), c.type);
    EXPECT_EQ(RuleHelper::GetDescription(c.rule), c.shortName);
    EXPECT_EQ(RuleHelper::GetLongDescription(c.rule), c.longName);
    EXPECT_EQ(RuleHelper::GetDescription(c.type), c.shortName);
    // The class overload is compared with the kind overload, which has just been checked against
    // the literal, so both wordings are pinned by one string.
    EXPECT_EQ(RuleHelper::GetLongDescription(c.type), RuleHelper::GetLongDescription(c.rule));
  }
  EXPECT_EQ(RuleHelper::GetLongDescription(Rule::Combination), "You will get this exact combination as a result");
  EXPECT_EQ(RuleHelper::GetLongDescription(Rule::SumLess),
            "The result of the dice will have a total sum less than or equal to this number");
}

TEST(RuleHelper, RecordMadeFromSumKindIsASumFamilyRecord) {
  RulePtr rule = MakeRule(RuleHelper::GetRuleType(Rule::Sum));
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->Class(), RuleClass::SumRule);
  // The As... casts give null for the wrong family, so callers can use them as a test of the
  // family.
  EXPECT_NE(AsSumRule(*rule), nullptr);
  EXPECT_EQ(AsCombinationRule(*rule), nullptr);
  EXPECT_TRUE(rule->IsA(RuleClass::BaseSumRule));
  EXPECT_FALSE(rule->IsA(RuleClass::BaseCombinationRule));
  // A base class names a family and has no record of its own; MakeRule answers null, so its result
  // must be checked when the class comes from outside.
  EXPECT_EQ(MakeRule(RuleClass::BaseSumRule), nullptr);
}

TEST(RuleHelper, ClassesWithoutKindAndValuesOutOfRangeFail) {
  // CombinationAvoidRule can be built as a record (see the builders' uses below), yet no Rule kind
  // maps to it, so it has no wording and throws just as the base classes do.
  for (RuleClass c : {RuleClass::CombinationAvoidRule, RuleClass::BaseRule, RuleClass::BaseSumRule,
                      RuleClass::BaseCombinationRule}) {
    SCOPED_TRACE(RuleClassName(c));
    EXPECT_THROW((void)RuleHelper::GetDescription(c), std::out_of_range);
    EXPECT_THROW((void)RuleHelper::GetLongDescription(c), std::out_of_range);
  }
  // The casts produce values past either end of the enumerations. The lookups must check the range
  // themselves, since an enum parameter doesn't keep such values out.
  EXPECT_THROW((void)RuleHelper::GetDescription(static_cast<Rule>(5)), std::out_of_range);
  EXPECT_THROW((void)RuleHelper::GetRuleType(static_cast<Rule>(-1)), std::out_of_range);
  EXPECT_THROW((void)TriggerHelper::GetDescription(static_cast<Trigger>(4)), std::out_of_range);
}

TEST(TriggerHelper, ShortNamesAndInstructionsAsWritten) {
  EXPECT_EQ(TriggerHelper::GetDescription(Trigger::LeftBottom), "Bottom Left");
  EXPECT_EQ(TriggerHelper::GetDescription(Trigger::RightBottom), "Bottom Right");
  EXPECT_EQ(TriggerHelper::GetDescription(Trigger::LeftTop), "Top Left");
  EXPECT_EQ(TriggerHelper::GetDescription(Trigger::RightTop), "Top Right");
  EXPECT_EQ(TriggerHelper::GetLongDescription(Trigger::LeftTop),
            "press and hold the LEFT side of the rolling area for half a second");
  EXPECT_EQ(TriggerHelper::GetLongDescription(Trigger::RightBottom),
            "press and hold the invisible button to the RIGHT of the ROLL button for half a second");
  EXPECT_EQ(TriggerHelper::GetLongDescription(Trigger::LeftBottom),
            "press and hold the invisible button to the LEFT of the ROLL button for half a second");
  EXPECT_EQ(TriggerHelper::GetLongDescription(Trigger::RightTop),
            "press and hold the RIGHT side of the rolling area for half a second");
}

// The type must be a concrete class of the sum family: the null from MakeRule isn't checked, and
// the static_cast to BaseSumRule would be undefined for a combination record.
RulePtr Sum(RuleClass type, int sum, int dice = 2, Trigger trigger = Trigger::LeftBottom) {
  RulePtr r = MakeRule(type);
  static_cast<BaseSumRule&>(*r).sum = sum;
  r->numberOfDice = dice;
  r->trigger = trigger;
  return r;
}

// The same precondition holds here for the combination family. The number of dice is given
// separately because the target may be shorter than the roll, as with {6, 6} among 4 dice.
RulePtr Combination(RuleClass type, std::vector<int> faces, int dice) {
  RulePtr r = MakeRule(type);
  static_cast<BaseCombinationRule&>(*r).combination = faces;
  r->numberOfDice = dice;
  return r;
}

// Both bounds are inclusive: 3 + 4 = 7 satisfies "greater" and "less" with target 7, while 3 + 3 =
// 6 fails the first and 4 + 4 = 8 the second. A combination ignores order but counts repeats: {5,
// 1, 5} accepts 5 5 1, and {6, 6} refuses 6 2 5 1, which has one six. The avoid classes turn the
// answer round.
TEST(RuleRecords, WhichRollsARuleAccepts) {
  struct Case {
    RulePtr rule;
    std::vector<int> faces;
    bool holds;
  };
  const Case cases[] = {
      {Sum(RuleClass::SumRule, 9), {4, 5}, true},
      {Sum(RuleClass::SumRule, 9), {4, 6}, false},
      {Sum(RuleClass::SumAvoidRule, 9), {4, 5}, false},
      {Sum(RuleClass::SumAvoidRule, 9), {3, 5}, true},
      {Sum(RuleClass::SumGreaterRule, 7), {3, 4}, true},
      {Sum(RuleClass::SumGreaterRule, 7), {3, 3}, false},
      {Sum(RuleClass::SumLessRule, 7), {3, 4}, true},
      {Sum(RuleClass::SumLessRule, 7), {4, 4}, false},
      {Combination(RuleClass::CombinationRule, {6, 6}, 4), {6, 2, 6, 1}, true},
      {Combination(RuleClass::CombinationRule, {6, 6}, 4), {6, 2, 5, 1}, false},
      {Combination(RuleClass::CombinationRule, {5, 1, 5}, 3), {5, 5, 1}, true},
      {Combination(RuleClass::CombinationAvoidRule, {6, 6}, 4), {6, 2, 6, 1}, false},
      {Combination(RuleClass::CombinationAvoidRule, {6, 6}, 4), {6, 2, 5, 1}, true},
  };
  for (const Case& c : cases) {
    std::string faces;
    for (int f : c.faces) faces += std::to_string(f) + " ";
    SCOPED_TRACE(std::string(c.rule->ClassName()) + " with faces " + faces);
    EXPECT_EQ(RuleHolds(*c.rule, c.faces), c.holds);
  }
}

TEST(RuleHelper, CompactWordingOfStoredRules) {
  RulePtr one = Sum(RuleClass::SumRule, 4, 1, Trigger::RightBottom);
  EXPECT_EQ(RuleHelper::TitleLine(*one), "1 die - Bottom Right");
  EXPECT_EQ(RuleHelper::TitleLine(*Sum(RuleClass::SumRule, 4, 3, Trigger::LeftTop)), "3 dice - Top Left");
  EXPECT_EQ(RuleHelper::TargetLine(*one), "sum = 4");
  EXPECT_EQ(RuleHelper::TargetLine(*Sum(RuleClass::SumAvoidRule, 7)), "sum \u2260 7");
  EXPECT_EQ(RuleHelper::TargetLine(*Sum(RuleClass::SumGreaterRule, 7)), "sum \u2265 7");
  EXPECT_EQ(RuleHelper::TargetLine(*Sum(RuleClass::SumLessRule, 12)), "sum \u2264 12");
  // An exact combination gives an empty line but the avoiding one gives no value at all, so
  // callers must keep the two results apart.
  EXPECT_EQ(RuleHelper::TargetLine(*Combination(RuleClass::CombinationRule, {1}, 1)), "");
  EXPECT_EQ(RuleHelper::TargetLine(*Combination(RuleClass::CombinationAvoidRule, {1}, 1)), std::nullopt);
}

TEST(RuleRecords, CloneIsEqualButNotTheSameRecord) {
  RulePtr a = Combination(RuleClass::CombinationAvoidRule, {3, 1, 3}, 3);
  RulePtr b = CloneRule(*a);
  // Compares the pointers, not the contents; SameContents does the latter.
  EXPECT_NE(a, b);
  EXPECT_TRUE(SameContents(*a, *b));
  // Changing the copy shows that the faces were copied too: with a shared list both records would
  // change and still compare equal.
  static_cast<BaseCombinationRule&>(*b).combination.push_back(2);
  EXPECT_FALSE(SameContents(*a, *b));
}

}  // namespace
}  // namespace tumbo
