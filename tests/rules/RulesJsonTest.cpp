/*
 * Feeds rule documents to the JSON import and checks which are refused and with what words, then
 * sends valid rules through the export and back. Text goes through ParseRulesJson, whose result is
 * either the rules or one error text. Rules built in code go through RulesToJson and
 * RulesFromJson, and CheckRule judges single records without any JSON. The tests share only the
 * Doc wrapper and one valid record, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "records/RecordStream.h"
#include "rules/RulesJson.h"
#include "support/RecordFixtures.h"

namespace tumbo {
namespace {

using testing::MakeCombinationRule;
using testing::MakeSumRule;

// The text goes between the brackets as it is, without escaping. A case can therefore pass several
// records joined by commas, or something that is no record at all, such as 42.
std::string Doc(const std::string& rules) { return "{\"rules\": [" + rules + "]}"; }

// A valid record: 7 lies within 2 to 12, the range for two dice. Put first in a list, it moves the
// records under test to later positions, so the messages must count correctly. Its pair of LeftTop
// and two dice is also what the last hostile case collides with.
const std::string kGood = R"({"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 7})";

// Every hostile document is refused with a message that names the record and what is wrong.
TEST(RulesJson, HostileDocumentsAreRefusedByName) {
  struct Case {
    const char* name;
    std::string text;
    // Only a part of the error text. The rest of the message may change without breaking the case.
    std::string mustMention;
  } cases[] = {
      {"number too large for a double", Doc(R"({"class": "SumRule", "rule": "Sum", "numberOfDice": 1e400})"),
       "is not valid JSON"},
      {"nesting 200000 deep", std::string(200000, '[') + std::string(200000, ']'), "nested more than 32 deep"},
      {"nesting in a field", Doc(R"({"sum": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})"),
       "nested more than 32 deep"},
      {"not JSON", "{\"rules\": [", "is not valid JSON"},
      {"invalid UTF-8", "{\"rules\": [\"\xff\"]}", "is not valid JSON"},
      {"no rules list", R"({"rulez": []})", "expected an object with a \"rules\" list"},
      {"dice count too large", Doc(R"({"class": "SumRule", "rule": "Sum", "numberOfDice": 1000000000, "trigger": "LeftTop", "sum": 7})"),
       "rule 1 (rules[0]): numberOfDice 1000000000 is outside 1 to 6"},
      {"dice count beyond int64", Doc(R"({"class": "SumRule", "rule": "Sum", "numberOfDice": 18446744073709551615, "trigger": "LeftTop", "sum": 7})"),
       "numberOfDice 18446744073709551615 is outside 1 to 6"},
      {"dice count a fraction", Doc(R"({"class": "SumRule", "rule": "Sum", "numberOfDice": 2.5, "trigger": "LeftTop", "sum": 7})"),
       "numberOfDice must be a whole number"},
      {"sum out of reach", Doc(R"({"class": "SumLessRule", "rule": "SumLess", "numberOfDice": 1, "trigger": "LeftTop", "sum": 7})"),
       "sum 7 is outside 1 to 6 for 1 die"},
      {"sum beyond int32", Doc(R"({"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": -9999999999})"),
       "sum -9999999999 is outside 2 to 12 for 2 dice"},
      {"more faces than dice", Doc(R"({"class": "CombinationRule", "rule": "Combination", "numberOfDice": 2, "trigger": "LeftTop", "combination": [1, 2, 3]})"),
       "combination has 3 faces; it needs 1 to 2"},
      {"no faces", Doc(R"({"class": "CombinationRule", "rule": "Combination", "numberOfDice": 2, "trigger": "LeftTop", "combination": []})"),
       "combination has 0 faces; it needs 1 to 2"},
      {"face 7", Doc(R"({"class": "CombinationRule", "rule": "Combination", "numberOfDice": 2, "trigger": "LeftTop", "combination": [7]})"),
       "combination face 7 is not a face from 1 to 6"},
      {"face a text", Doc(R"({"class": "CombinationRule", "rule": "Combination", "numberOfDice": 2, "trigger": "LeftTop", "combination": ["6"]})"),
       "combination face \"6\" is not a face from 1 to 6"},
      {"kind and class disagree", Doc(R"({"class": "SumRule", "rule": "SumLess", "numberOfDice": 2, "trigger": "LeftTop", "sum": 7})"),
       "rule SumLess does not fit the class SumRule (it needs Sum)"},
      {"abstract class", Doc(R"({"class": "BaseSumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 7})"),
       "unknown class \"BaseSumRule\""},
      {"long class name quoted short", Doc("{\"class\": \"" + std::string(500, 'X') + "\"}"),
       "unknown class \"" + std::string(80, 'X') + "\u2026\""},
      {"unknown field", Doc(R"({"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 7, "combination": [1]})"),
       "unknown field \"combination\""},
      {"not an object", Doc("42"), "rule 1 (rules[0]): not an object"},
      {"two rules for one zone and count",
       Doc(kGood + ", " + R"({"class": "SumAvoidRule", "rule": "SumAvoid", "numberOfDice": 2, "trigger": "RightTop", "sum": 7}, )" +
           R"({"class": "SumGreaterRule", "rule": "SumGreater", "numberOfDice": 2, "trigger": "LeftTop", "sum": 9})"),
       "rule 3 (rules[2]): same trigger LeftTop and dice count 2 as rule 1 (rules[0]); the rule book would only ever use "
       "the first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rules = ParseRulesJson(c.text, "in.json");
    // Error() is read below, so the test must stop if the document was accepted. This also ends
    // the loop, and later cases do not run.
    ASSERT_FALSE(rules);
    EXPECT_NE(rules.Error().find(c.mustMention), std::string::npos) << rules.Error();
    // Bounds how much of the input a message may repeat. The nested case is 400000 characters
    // long, and the class name of 500 letters must come back as 80 letters and an ellipsis.
    EXPECT_LT(rules.Error().size(), 600u) << rules.Error().substr(0, 600);
  }
}

// Reading goes on after the first bad record, and after the first problem within a record. The
// good rule at the front is counted in the total but gets no line of its own.
TEST(RulesJson, EveryBadRecordIsNamedAndCounted) {
  auto rules = ParseRulesJson(Doc(kGood + R"(, {"class": "MagicRule", "rule": "Sum", "numberOfDice": 0, "trigger": "Up"},
    {"class": "CombinationRule", "rule": "Combination", "numberOfDice": 2, "trigger": "RightTop", "combination": [7, 1, 1]})"),
                              "in.json");
  ASSERT_FALSE(rules);
  // The whole text is compared, so separators and order count: "; " between the problems of a
  // record, a line break between records, then the summary. In the second rule the trigger is
  // reported before the dice count, although the document gives them the other way round.
  EXPECT_EQ(rules.Error(),
            "rule 2 (rules[1]): unknown class \"MagicRule\"; unknown trigger \"Up\"; numberOfDice 0 is outside 1 to 6\n"
            "rule 3 (rules[2]): combination has 3 faces; it needs 1 to 2; combination face 7 is not a face from 1 to 6\n"
            "2 of 3 rules are not valid");
}

// Whatever the reader of the rule file keeps exports to JSON that imports to the same records.
TEST(RulesJson, EveryStoredClassRoundTrips) {
  // Most values sit on a limit: 2 is the least for two dice, 36 the most for six, 1 the least for
  // one die, 18 the most for three. The combinations cover a full row of four faces and a single
  // face for five dice. No pair of trigger and dice count repeats, because ParseRulesJson refuses
  // a second rule for a pair.
  std::vector<RulePtr> rules = {
      MakeSumRule(RuleClass::SumRule, Rule::Sum, 2, 2, Trigger::LeftBottom),
      MakeSumRule(RuleClass::SumAvoidRule, Rule::SumAvoid, 36, 6, Trigger::LeftBottom),
      MakeSumRule(RuleClass::SumGreaterRule, Rule::SumGreater, 1, 1, Trigger::RightBottom),
      MakeSumRule(RuleClass::SumLessRule, Rule::SumLess, 18, 3, Trigger::LeftTop),
      MakeCombinationRule(RuleClass::CombinationRule, {6, 6, 6, 6}, 4, Trigger::RightTop),
      MakeCombinationRule(RuleClass::CombinationAvoidRule, {1}, 5, Trigger::RightTop),
  };
  // Makes sure the sample rules are valid first, so that a later failure points to the conversion
  // and not to the samples.
  for (const RulePtr& r : rules) ASSERT_TRUE(CheckRule(*r)) << CheckRule(*r).Error();
  auto back = RulesFromJson(RulesToJson(rules));
  ASSERT_TRUE(back) << back.Error();
  // The loop below indexes both lists with the same i, so a shorter result must stop the test
  // here.
  ASSERT_EQ(back->size(), rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) EXPECT_TRUE(SameContents(*(*back)[i], *rules[i])) << i;
  // Compares the written record streams as well, which covers the order of the rules along with
  // their contents.
  EXPECT_EQ(WriteRuleStream(*back), WriteRuleStream(rules));
}

TEST(RuleRecords, CheckRuleNamesEveryProblemOfARecord) {
  // The casts produce enum values that no named constant stands for, as a damaged record might
  // hold. The sum of 0 is not mentioned in the expected text: with 7 dice only the count itself is
  // reported.
  RulePtr r = MakeSumRule(RuleClass::SumRule, static_cast<Rule>(9), 0, 7, static_cast<Trigger>(-1));
  Status checked = CheckRule(*r);
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.Error(),
            "numberOfDice 7 is outside 1 to 6; rule 9 is not a rule kind; trigger -1 is not a trigger zone");
  // Two faces for two dice fill the row exactly and pass, while an empty combination is refused.
  EXPECT_TRUE(CheckRule(*MakeCombinationRule(RuleClass::CombinationAvoidRule, {6, 6}, 2, Trigger::LeftTop)));
  EXPECT_FALSE(CheckRule(*MakeCombinationRule(RuleClass::CombinationAvoidRule, {}, 2, Trigger::LeftTop)));
}

}  // namespace
}  // namespace tumbo
