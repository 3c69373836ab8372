/*
 * Checks the parser that turns a KIND:VALUE text and a number of dice into a rule. One table lists
 * texts with the rule each must give, the other lists texts it must refuse with part of the
 * expected message.
 */
#include <gtest/gtest.h>

#include "app/RuleArgument.h"

namespace tumbo {
namespace {

TEST(RuleArgument, EachKindParsesToItsRecordClass) {
  struct Case {
    const char* text;
    int dice;
    RuleClass type;
    int sum;
    std::vector<std::int32_t> combination;
  };
  const Case cases[] = {
      {"sum:12", 2, RuleClass::SumRule, 12, {}},
      {"not-sum:7", 2, RuleClass::SumAvoidRule, 7, {}},
      {"at-least:20", 4, RuleClass::SumGreaterRule, 20, {}},
      {"at-most:8", 3, RuleClass::SumLessRule, 8, {}},
      {"combination:6,6,1", 3, RuleClass::CombinationRule, 0, {6, 6, 1}},
      {"avoid-combination:3,3", 5, RuleClass::CombinationAvoidRule, 0, {3, 3}},
  };
  for (const Case& c : cases) {
    Result<RulePtr> r = ParseRuleArgument(c.text, c.dice);
    // Two things must hold before the rule is used: the parse succeeded, and the pointer it
    // returned is not null.
    ASSERT_TRUE(r && *r) << c.text << ": " << (r ? "" : r.Error());
    EXPECT_EQ((*r)->Class(), c.type) << c.text;
    EXPECT_EQ((*r)->numberOfDice, c.dice) << c.text;
    // Each cast yields null for the other family of rules, so a case is compared only on the value
    // it has. The 0 and {} in the table merely fill the column that does not apply.
    if (const BaseSumRule* s = AsSumRule(**r)) {
      EXPECT_EQ(s->sum, c.sum) << c.text;
    }
    if (const BaseCombinationRule* k = AsCombinationRule(**r)) {
      EXPECT_EQ(k->combination, c.combination) << c.text;
    }
  }
}

TEST(RuleArgument, MalformedOrImpossibleRulesSayWhatIsWrong) {
  struct Case {
    const char* text;
    int dice;
    const char* says;
  };
  // What is possible depends on the dice: two give 2 to 12, so 13 is refused, and three give at
  // least 3, so at-most:2 could never be met.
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
    Result<RulePtr> r = ParseRuleArgument(c.text, c.dice);
    ASSERT_FALSE(r) << c.text;
    EXPECT_NE(r.Error().find(c.says), std::string::npos) << c.text << " gave: " << r.Error();
    EXPECT_NE(r.Error().find(std::string("'") + c.text + "'"), std::string::npos) << "names the rule: " << r.Error();
  }
}

}  // namespace
}  // namespace tumbo
