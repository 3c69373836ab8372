/*
 * Parses rule texts for a given number of dice and checks both outcomes of the result: a record of
 * the right class with its values, or no rule and an error that names the problem. Both tests run
 * through a table, so a new kind or message needs just one more row.
 */
#include <gtest/gtest.h>

#include "engine/RuleSpec.h"

namespace tumbo {
namespace {

TEST(RuleSpec, EachKindParsesToItsRecordClass) {
  struct Case {
    const char* text;
    int dice;
    RuleClass type;
    int sum;
    std::vector<std::int32_t> combination;
  };
  // The 0 and the empty list fill the field that a kind does not have. They are not compared,
  // because the cast helpers below give null for the other family.
  const Case cases[] = {
      {"sum:12", 2, RuleClass::SumRule, 12, {}},
      {"not-sum:7", 2, RuleClass::SumAvoidRule, 7, {}},
      {"at-least:20", 4, RuleClass::SumGreaterRule, 20, {}},
      {"at-most:8", 3, RuleClass::SumLessRule, 8, {}},
      {"combination:6,6,1", 3, RuleClass::CombinationRule, 0, {6, 6, 1}},
      {"avoid-combination:3,3", 5, RuleClass::CombinationAvoidRule, 0, {3, 3}},
  };
  for (const Case& c : cases) {
    RuleSpecResult r = ParseRuleSpec(c.text, c.dice);
    ASSERT_NE(r.rule, nullptr) << c.text << ": " << r.error;
    EXPECT_EQ(r.rule->Class(), c.type) << c.text;
    EXPECT_EQ(r.rule->numberOfDice, c.dice) << c.text;
    if (const BaseSumRule* s = AsSumRule(*r.rule)) {
      EXPECT_EQ(s->sum, c.sum) << c.text;
    }
    if (const BaseCombinationRule* k = AsCombinationRule(*r.rule)) {
      EXPECT_EQ(k->combination, c.combination) << c.text;
    }
  }
}

TEST(RuleSpec, MalformedOrImpossibleRulesSayWhatIsWrong) {
  struct Case {
    const char* text;
    int dice;
    const char* says;
  };
  // The limits depend on the dice: 2 is too low for three dice, whose smallest sum is 3, and three
  // faces do not fit on two dice.
  const Case cases[] = {
      {"sum12", 2, "needs the form KIND:VALUE"},
      {"total:12", 2, "unknown kind 'total'"},
      {"sum:", 2, "the sum must be a whole number"},
      {"sum:1.5", 2, "the sum must be a whole number"},
      {"sum:13", 2, "a sum of 13 is impossible with 2 dice (2 to 12)"},
      {"at-most:2", 3, "a sum of 2 is impossible with 3 dice"},
      {"combination:6,,1", 3, "faces must be whole numbers"},
      {"combination:", 3, "faces must be whole numbers"},
      {"combination:0", 3, "the face 0 is not on a die"},
      {"avoid-combination:1,2,3", 2, "3 faces, more than the 2 dice"},
  };
  for (const Case& c : cases) {
    RuleSpecResult r = ParseRuleSpec(c.text, c.dice);
    EXPECT_EQ(r.rule, nullptr) << c.text;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << " gave: " << r.error;
    // The message must also quote the full rule text, so the user can tell which one was refused.
    EXPECT_NE(r.error.find(std::string("'") + c.text + "'"), std::string::npos) << "names the rule: " << r.error;
  }
}

}  // namespace
}  // namespace tumbo
