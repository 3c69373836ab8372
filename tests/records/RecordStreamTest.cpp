/*
 * Pins the byte layout of stored rules and dice sets and checks that reading reverses writing.
 * Expected streams are built by hand with Bytes and compared with the writer's output, then read
 * back and compared by content. Where only the structure matters, detail::ParseStream exposes the
 * objects by id, with their class descriptions and offsets. The layout depends on one id counter
 * and on shared objects being written once, so a change to the writer's order shows up here as
 * different bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StreamBytes.h"
#include "records/RecordStream.h"
#include "records/detail/ObjectStream.h"
#include "support/RecordFixtures.h"

namespace tumbo {
namespace {

using testing::Bytes;
using testing::HexDump;
using testing::MakeDiceSet;
using testing::MakeSumRule;

// Uses EXPECT because the ASSERT macros cannot return from a function with a result. A failed read
// therefore marks the test as failed and yields an empty list, and callers check the size before
// indexing.
std::vector<RulePtr> ReadRules(const std::vector<std::uint8_t>& bytes) {
  auto rules = ReadRuleStream(bytes, "rule.data");
  const std::string error = rules ? std::string() : rules.Error();
  EXPECT_TRUE(rules) << error;
  return rules ? *rules : std::vector<RulePtr>{};
}

TEST(RuleStream, OneSumRuleIsTheDocumented280Bytes) {
  Bytes expected;
  expected.Start().RootArray(1, 1).U8(9).I32(3);
  // The intermediate sizes locate a difference: 0x7e before the rule, 0xcc after its class
  // description, 0xf0 after the sum and the first enumeration, 0x117 after the dice count and
  // trigger. The end marker makes it 0x118, or 280.
  ASSERT_EQ(expected.Size(), 0x7eu);
  expected.RuleClassHeader(3, "SumRule", false);
  ASSERT_EQ(expected.Size(), 0xccu);
  expected.I32(9);
  expected.EnumFull(-4, "Rule", 1);
  ASSERT_EQ(expected.Size(), 0xf0u);
  expected.I32(2);
  expected.EnumFull(-5, "Trigger", 0);
  ASSERT_EQ(expected.Size(), 0x117u);
  expected.U8(11);

  std::vector<RulePtr> rules{MakeSumRule(RuleClass::SumRule, Rule::Sum, 9, 2, Trigger::LeftBottom)};
  auto bytes = WriteRuleStream(rules);
  EXPECT_EQ(bytes.size(), 280u);
  EXPECT_EQ(bytes, expected.Get()) << "written:" << HexDump(bytes) << "\nexpected:" << HexDump(expected.Get());

  auto back = ReadRules(bytes);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(SameContents(*back[0], *rules[0]));
}

TEST(RuleStream, TwoRulesShareEnumDescriptionsAndStoreTheCombinationArray) {
  Bytes expected;
  expected.Start().RootArray(1, 2).U8(9).I32(3).U8(9).I32(4);
  // One counter numbers everything: rules 3 and 4, then the first rule's enumerations -5 and -6,
  // the face array 7, and the second rule's enumerations -8 and -9. Enumerations stand inline and
  // carry the number negated.
  expected.RuleClassHeader(3, "SumRule", false).I32(9).EnumFull(-5, "Rule", 1).I32(2).EnumFull(-6, "Trigger", 0);
  expected.RuleClassHeader(4, "CombinationRule", true).U8(9).I32(7);
  // The second rule's enumerations name -5 and -6 as the objects whose descriptions they reuse, so
  // only their own id and value are stored. The face array follows the rule that refers to it.
  expected.EnumWithId(-8, -5, 0).I32(3).EnumWithId(-9, -6, 3);
  expected.U8(15).I32(7).I32(2).U8(8).I32(6).I32(6);
  expected.U8(11);

  std::vector<RulePtr> rules{
      MakeSumRule(RuleClass::SumRule, Rule::Sum, 9, 2, Trigger::LeftBottom),
      testing::MakeCombinationRule(RuleClass::CombinationRule, {6, 6}, 3, Trigger::RightTop)};
  auto bytes = WriteRuleStream(rules);
  EXPECT_EQ(bytes, expected.Get()) << "written:" << HexDump(bytes) << "\nexpected:" << HexDump(expected.Get());

  auto back = ReadRules(bytes);
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(SameContents(*back[i], *rules[i])) << "rule " << i;
}

TEST(RuleStream, EmptyListIs122Bytes) {
  Bytes expected;
  expected.Start().RootArray(1, 0).U8(11);
  auto bytes = WriteRuleStream({});
  EXPECT_EQ(bytes.size(), 122u);
  EXPECT_EQ(bytes, expected.Get());
  EXPECT_TRUE(ReadRules(bytes).empty());
}

TEST(RuleStream, RoundTripKeepsClassesOrderAndSharedDescriptions) {
  std::vector<RulePtr> rules{
      MakeSumRule(RuleClass::SumLessRule, Rule::SumLess, 5, 2, Trigger::LeftTop),
      testing::MakeCombinationRule(RuleClass::CombinationAvoidRule, {1, 2, 3}, 4, Trigger::RightBottom),
      MakeSumRule(RuleClass::SumLessRule, Rule::SumLess, 30, 6, Trigger::RightTop),
      MakeSumRule(RuleClass::SumAvoidRule, Rule::SumAvoid, 7, 2, Trigger::LeftBottom),
      MakeSumRule(RuleClass::SumGreaterRule, Rule::SumGreater, 11, 3, Trigger::LeftTop),
      testing::MakeCombinationRule(RuleClass::CombinationRule, {}, 1, Trigger::LeftTop),
      MakeSumRule(RuleClass::SumRule, Rule::Sum, 12, 2, Trigger::RightTop),
  };
  auto bytes = WriteRuleStream(rules);
  auto back = ReadRules(bytes);
  ASSERT_EQ(back.size(), rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i)
    EXPECT_TRUE(SameContents(*back[i], *rules[i])) << "rule " << i << " " << back[i]->ClassName();
  // Writing the read rules again must give the same bytes, which also catches a change in order or
  // sharing that a comparison rule by rule would miss.
  EXPECT_EQ(WriteRuleStream(back), bytes);

  // The third record (second SumLessRule) points at the first one's class description.
  auto stream = detail::ParseStream(bytes);
  // The root array is 1 and the rules are numbered from 3 in list order, so the first SumLessRule
  // is 3 and the second, third in the list, is 5.
  const detail::Object& first = stream.objects.at(3);
  const detail::Object& second = stream.objects.at(5);
  EXPECT_EQ(first.info->name, "SumLessRule");
  EXPECT_EQ(second.info, first.info);
  EXPECT_EQ(bytes[second.offset], detail::kClassWithId);
  EXPECT_EQ(bytes[first.offset], detail::kClassWithMembersAndTypes);
}

TEST(RuleStream, SameRecordTwiceIsWrittenOnceAndReadAsOneRecord) {
  RulePtr rule = MakeSumRule(RuleClass::SumRule, Rule::Sum, 8, 2, Trigger::LeftTop);
  auto back = ReadRules(WriteRuleStream(std::vector<RulePtr>{rule, rule}));
  ASSERT_EQ(back.size(), 2u);
  // Compares pointers, not contents: two equal but separate rules would fail here.
  EXPECT_EQ(back[0], back[1]);
}

// A record's combination starts as none: a record without faces stores a null, not an array, and
// the ids after it are not shifted.
TEST(RuleStream, CombinationWithoutFacesIsANullReference) {
  Bytes expected;
  expected.Start().RootArray(1, 1).U8(9).I32(3);
  // The null is a single byte without an id, so the enumerations get -4 and -5 as in a SumRule. A
  // face array would have taken 4 and moved them to -5 and -6.
  expected.RuleClassHeader(3, "CombinationRule", true).U8(10);
  expected.EnumFull(-4, "Rule", 0).I32(1).EnumFull(-5, "Trigger", 2).U8(11);

  RulePtr fresh = testing::MakeCombinationRule(RuleClass::CombinationRule, {}, 1, Trigger::LeftTop);
  auto bytes = WriteRuleStream(std::vector<RulePtr>{fresh});
  EXPECT_EQ(bytes, expected.Get()) << "written:" << HexDump(bytes) << "\nexpected:" << HexDump(expected.Get());
  auto back = ReadRules(bytes);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(SameContents(*back[0], *fresh));
}

// Objects in another order and under other ids than the writer uses: references resolve anyway.
TEST(RuleStream, ReaderAcceptsOtherIdsAndRecordOrder) {
  Bytes b;
  // The root is object 50, its element class is BaseSumRule, and its second slot is null. None of
  // this matches the writer's output, yet all of it is accepted.
  b.Start(50).RootArray(50, 2, "BaseSumRule").U8(9).I32(900).U8(10);
  // The rule's enumerations are references to objects defined later at the top level.
  b.U8(5).I32(900).Str("SumGreaterRule").I32(4).Str("trigger").Str("numberOfDice").Str("rule").Str("sum");
  b.U8(4).U8(0).U8(4).U8(0).Str("Trigger").I32(2).U8(8).Str("Rule").I32(2).U8(8).I32(2);
  // Values follow this record's own member order: trigger, dice count, rule, sum. The reader
  // therefore has to match members by name; by position, the trigger reference would land in
  // 'sum'.
  b.U8(9).I32(77).I32(4).U8(9).I32(78).I32(17);
  b.EnumFull(78, "Rule", 3).EnumFull(77, "Trigger", 2).U8(11);
  auto rules = ReadRuleStream(b.Get(), "rule.data");
  const std::string error = rules ? std::string() : rules.Error();
  ASSERT_TRUE(rules) << error;
  ASSERT_EQ(rules->size(), 1u);  // the empty slot is skipped
  const BaseRule& r = *(*rules)[0];
  EXPECT_EQ(r.Class(), RuleClass::SumGreaterRule);
  EXPECT_EQ(r.rule, Rule::SumGreater);
  EXPECT_EQ(r.trigger, Trigger::LeftTop);
  EXPECT_EQ(r.numberOfDice, 4);
  EXPECT_EQ(AsSumRule(r)->sum, 17);
}

TEST(DiceSetStream, SharedColoursAreWrittenOnceAndStaySharedOnRead) {
  ColorPtr white = MakeColor(1, 1, 1);
  ColorPtr black = MakeColor(0, 0, 0);
  // The first set alternates white and black over its six materials and the second uses a single
  // colour, so 24 colour slots hold three objects and three colour records are expected.
  std::vector<DiceSetPtr> sets{MakeDiceSet(true, {white, black}), MakeDiceSet(false, {MakeColor(0.25f, 0.5f, 0.75f)})};
  auto bytes = WriteDiceSetStream(sets);

  auto stream = detail::ParseStream(bytes);
  int colours = 0;
  for (auto& [id, o] : stream.objects)
    if (o.kind == detail::Object::Kind::Class && o.info->name == "SerializableColor") ++colours;
  EXPECT_EQ(colours, 3);
  // Ids level by level: sets 3 and 4, their arrays 5 and 6, the materials 7 to 18, then the first
  // material's enumerations (-19, -20) and colours (21, 22).
  EXPECT_EQ(stream.objects.at(5).elementClass, "DiceMaterial");
  EXPECT_EQ(stream.objects.at(7).info->name, "DiceMaterial");
  EXPECT_EQ(stream.objects.at(18).info->name, "DiceMaterial");
  EXPECT_EQ(stream.objects.at(-19).info->name, "DiceEffect");
  EXPECT_EQ(stream.objects.at(-20).info->name, "DiceType");
  EXPECT_EQ(stream.objects.at(21).info->name, "SerializableColor");
  EXPECT_EQ(stream.objects.at(22).info->name, "SerializableColor");
  // Both sets use one description, stored with the first of them.
  EXPECT_EQ(stream.objects.at(4).info, stream.objects.at(3).info);

  auto back = ReadDiceSetStream(bytes, "dice-set.data");
  const std::string error = back ? std::string() : back.Error();
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->size(), 2u);
  const DiceSet& first = *(*back)[0];
  EXPECT_TRUE(first.immutable);
  EXPECT_FALSE((*back)[1]->immutable);
  ASSERT_EQ(first.diceMaterials.size(), 6u);
  EXPECT_EQ(first.diceMaterials[0]->secondaryColor, first.diceMaterials[1]->primaryColor);
  EXPECT_EQ(first.diceMaterials[3]->effect, DiceEffect::Glow);
  EXPECT_EQ(first.diceMaterials[0]->primaryColor->r, 1.0f);
  EXPECT_EQ((*back)[1]->diceMaterials[5]->primaryColor->g, 0.5f);
  // Equal bytes also prove the sharing: colours cloned on reading would come out as extra records.
  EXPECT_EQ(WriteDiceSetStream(*back), bytes);
}

TEST(DiceSetStream, SetsNeedSixMaterialsWithColours) {
  auto five = MakeDiceSet(false, {MakeColor(1, 0, 0)});
  // The writer stores both faulty sets without complaint; the number of materials and the presence
  // of colours are checked on reading. Unlike an empty slot in the root list, which is skipped, a
  // null colour fails the whole read.
  five->diceMaterials.pop_back();
  auto noColour = MakeDiceSet(false, {MakeColor(1, 0, 0)});
  noColour->diceMaterials[2]->secondaryColor = nullptr;
  struct Case {
    const char* name;
    DiceSetPtr set;
    const char* message;
  };
  const Case cases[] = {{"five materials", five, "has 5 materials"},
                        {"null colour", noColour, "'secondaryColor' is missing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = ReadDiceSetStream(WriteDiceSetStream(std::vector<DiceSetPtr>{c.set}), "dice-set.data");
    EXPECT_FALSE(read);
    const std::string error = read ? std::string() : read.Error();
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.rfind("dice-set.data: offset 0x", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace tumbo
