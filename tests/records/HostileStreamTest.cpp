// Files the writer did not produce: every fault is an error naming the file and an offset.

#include <gtest/gtest.h>

#include "StreamBytes.h"
#include "records/RecordStream.h"

namespace tumbo {
namespace {

using testing::Bytes;

// Reaches both rule shapes: a SumRule with a plain number and a CombinationAvoidRule whose faces
// {6, 6, 1} go into an array record of their own. The static_cast relies on MakeRule returning a
// BaseCombinationRule for that class.
std::vector<std::uint8_t> TwoRuleStream() {
  std::vector<RulePtr> rules{MakeRule(RuleClass::SumRule), MakeRule(RuleClass::CombinationAvoidRule)};
  static_cast<BaseCombinationRule&>(*rules[1]).combination = {6, 6, 1};
  return WriteRuleStream(rules);
}

// A valid single-SumRule stream up to (not including) the sum value, for variations.
Bytes SumRuleHead(std::string_view className = "SumRule") {
  // The root array holds one reference, to object 3, and the description of object 3 follows. The
  // caller appends sum, rule, dice count and trigger in that order, then the end marker 11.
  Bytes b;
  b.Start().RootArray(1, 1).U8(9).I32(3).RuleClassHeader(3, className, false);
  return b;
}

// Each case pairs a byte sequence with a piece of the message it must produce. The messages are
// matched as substrings, so rewording an error in the reader means changing the text here too.
TEST(HostileStream, MalformedFilesGiveClearErrors) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", Bytes(), "rule.data: offset 0x0: the file ends inside the stream header"});
  // The first byte is judged before the header's length: two wrong bytes are reported as another
  // sort of file, no bytes at all as a header cut short.
  cases.push_back({"not a stream", Bytes().U8(0x50).U8(0x4b), "offset 0x0: this is not a stored list"});
  cases.push_back({"other version", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).U8(11), "unsupported format version 2.0"});
  // The header and an empty root array take 0x79 bytes; the five-byte reference moves the end to
  // 0x7e, where the next record was due.
  cases.push_back({"cut after the root array", Bytes().Start().RootArray(1, 1).U8(9).I32(3), "offset 0x7e: the file ends inside a record"});
  cases.push_back({"no message end", Bytes().Start().RootArray(1, 0), "the file ends inside a record"});
  cases.push_back({"trailing bytes", Bytes().Start().RootArray(1, 0).U8(11).U8(0), "1 bytes follow the end of the stream"});
  cases.push_back({"unknown record kind", Bytes().Start().RootArray(1, 0).U8(99).U8(11), "offset 0x79: unknown record kind 99"});
  cases.push_back({"method call record", Bytes().Start().RootArray(1, 0).U8(21).U8(11), "record kind 21 is not allowed"});
  cases.push_back({"root is a string", Bytes().Start().U8(6).I32(1).Str("hello").U8(11), "the root object is not an array of BaseRule"});
  cases.push_back({"root is an array of another class", Bytes().Start().RootArray(1, 0, "DiceSet").U8(11), "not an array of BaseRule"});
  cases.push_back({"root missing", Bytes().Start(9).RootArray(1, 0).U8(11), "the root object 9 is not in the file"});
  cases.push_back({"unknown class name", SumRuleHead("EvilRule").I32(9).EnumFull(-4, "Rule", 1).I32(2).EnumFull(-5, "Trigger", 0).U8(11),
                   "has the class 'EvilRule', which is not a rule class"});
  cases.push_back({"abstract class name", SumRuleHead("BaseSumRule").I32(9).EnumFull(-4, "Rule", 1).I32(2).EnumFull(-5, "Trigger", 0).U8(11),
                   "'BaseSumRule', which is not a rule class"});
  {
    // The description is written by hand because it has to list three members. 'trigger' is gone
    // from both the description and the values, so the records still parse and the fault appears
    // only when the rule is built.
    Bytes b;
    b.Start().RootArray(1, 1).U8(9).I32(3);
    b.U8(5).I32(3).Str("SumRule").I32(3).Str("sum").Str("rule").Str("numberOfDice").U8(0).U8(4).U8(0);
    b.U8(8).Str("Rule").I32(2).U8(8).I32(2).I32(9).EnumFull(-4, "Rule", 1).I32(2).U8(11);
    cases.push_back({"missing member", b, "has no member 'trigger'"});
  }
  cases.push_back({"dangling reference", Bytes().Start().RootArray(1, 1).U8(9).I32(3).U8(11), "refers to object 3, which the file does not contain"});
  // Object 1 is the root array, so the reference resolves, but to an array where a rule is needed.
  cases.push_back({"reference to itself", Bytes().Start().RootArray(1, 1).U8(9).I32(1).U8(11), "does not refer to an object of a class"});
  cases.push_back({"duplicate id", SumRuleHead().I32(9).EnumFull(3, "Rule", 1).I32(2).EnumFull(-5, "Trigger", 0).U8(11),
                   "object id 3 is used twice"});
  cases.push_back({"enum of the wrong class", SumRuleHead().I32(9).EnumFull(-4, "Trigger", 1).I32(2).EnumFull(-5, "Trigger", 0).U8(11),
                   "member 'rule' should be a Rule, not 'Trigger'"});
  cases.push_back({"enum value out of range", SumRuleHead().I32(9).EnumFull(-4, "Rule", 9).I32(2).EnumFull(-5, "Trigger", 0).U8(11),
                   "holds 9, which is not a Rule value"});
  {
    Bytes b;  // "sum" declared as a Single
    b.Start().RootArray(1, 1).U8(9).I32(3);
    b.U8(5).I32(3).Str("SumRule").I32(4).Str("sum").Str("rule").Str("numberOfDice").Str("trigger");
    // Type 11 stands where an integer member has 8, and F32 writes a matching value, so the record
    // parses and only taking 'sum' as an integer fails.
    b.U8(0).U8(4).U8(0).U8(4).U8(11).Str("Rule").I32(2).U8(8).Str("Trigger").I32(2).I32(2);
    b.F32(9).EnumFull(-4, "Rule", 1).I32(2).EnumFull(-5, "Trigger", 0).U8(11);
    cases.push_back({"member of the wrong type", b, "member 'sum' has the wrong type"});
  }
  // Record kind 1 borrows the member list of an earlier object, here 42. Without it the reader
  // cannot know how many bytes the values take.
  cases.push_back({"class description that was never read", Bytes().Start().RootArray(1, 1).U8(9).I32(3).U8(1).I32(3).I32(42).U8(11),
                   "uses the class description of object 42, which has not been read"});
  cases.push_back({"huge array", Bytes().Start().RootArray(1, 0x7fffffff).U8(11), "elements is longer than the rest of the file"});
  cases.push_back({"negative array", Bytes().Start().RootArray(1, -1).U8(11), "has a negative length"});
  // Integer elements take four bytes: 0x40000000 * 4 is 0x100000000, which wraps to 0 in 32 bits,
  // so a size check in 32-bit arithmetic would let this length pass.
  cases.push_back({"huge primitive array", Bytes().Start().RootArray(1, 0).U8(15).I32(5).I32(0x40000000).U8(8).U8(11),
                   "longer than the rest of the file"});
  // The length is stored in groups of seven bits: ff ff ff 7f is 2^28 - 1, or 268435455, and the
  // clear top bit of 7f ends the number.
  cases.push_back({"huge string", Bytes().Start().RootArray(1, 0).U8(6).I32(5).U8(0xff).U8(0xff).U8(0xff).U8(0x7f).U8(11),
                   "runs past the end of the file"});
  cases.push_back({"huge member count", Bytes().Start().RootArray(1, 0).U8(5).I32(5).Str("X").I32(0x7fffffff).U8(11),
                   "member count 2147483647 is larger than the rest of the file allows"});
  cases.push_back({"unknown library", Bytes().Start().RootArray(1, 0).U8(5).I32(5).Str("X").I32(0).I32(7).U8(11),
                   "library 7 is used before it is defined"});
  cases.push_back({"boolean out of range", Bytes().Start().RootArray(1, 0).U8(15).I32(5).I32(1).U8(1).U8(2).U8(11),
                   "a Boolean holds 2"});
  // A null run fills several array slots, so it has no meaning where one member value is due.
  cases.push_back({"null run in a member", SumRuleHead().I32(9).U8(13).U8(1).U8(11), "record kind 13 is not allowed outside an array"});
  cases.push_back({"null run overflowing its array", Bytes().Start().RootArray(1, 2).U8(13).U8(3).U8(11), "a run of 3 nulls overflows array 1"});
  cases.push_back({"multi-dimensional array", Bytes().Start().U8(7).I32(1).U8(2).I32(2).I32(1).I32(1).U8(4).Str("BaseRule").I32(2).U8(11),
                   "is not single-dimensional"});
  // The class name is a stored one, but its library is 3 instead of 2: a class is recognised by
  // name and library together.
  cases.push_back({"class of another library", Bytes().Start().U8(12).I32(3).Str("mscorlib").RootArray(1, 1).U8(9).I32(4)
                   .U8(5).I32(4).Str("SumRule").I32(0).I32(3).U8(11), "class 'SumRule' is not one of the stored classes"});
  {
    Bytes b;  // objects nested inline 40 deep: each has one member of kind Object holding the next
    b.Start().RootArray(1, 0);
    // The only member of each Box is the next Box, written inline, so every object takes the
    // reader one level deeper, 40 in all against a limit of 32.
    for (int i = 0; i < 40; ++i) b.U8(5).I32(100 + i).Str("Box").I32(1).Str("inner").U8(2).I32(2);
    b.U8(10).U8(11);
    cases.push_back({"deep nesting", b, "nested more than 32 deep"});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rules = ReadRuleStream(c.bytes.Get(), "rule.data");
    const std::string error = rules ? std::string() : rules.Error();
    EXPECT_FALSE(rules);
    EXPECT_NE(error.find(c.message), std::string::npos) << "error: " << error;
    EXPECT_EQ(error.rfind("rule.data: offset 0x", 0), 0u) << "error: " << error;
  }
}

TEST(HostileStream, ControlCharactersInNamesAreNotEchoed) {
  // The newline and the escape byte each become '?', while the printable '[31m' stays, so a name
  // taken from a file cannot break a log line or colour a terminal.
  auto bytes = SumRuleHead("Bad\nName\x1b[31m").I32(9).EnumFull(-4, "Rule", 1).I32(2).EnumFull(-5, "Trigger", 0).U8(11).Get();
  auto read = ReadRuleStream(bytes, "rule.data");
  ASSERT_FALSE(read);
  const std::string error = read ? std::string() : read.Error();
  EXPECT_NE(error.find("'Bad?Name?[31m'"), std::string::npos) << error;
}

TEST(HostileStream, EveryTruncationFailsCleanly) {
  const auto whole = TwoRuleStream();
  ColorPtr c = MakeColor(0.1f, 0.2f, 0.3f);
  auto set = std::make_shared<DiceSet>();
  // The set needs its full number of coloured materials, or the reader would refuse even the uncut
  // stream and the cuts would prove nothing.
  for (int i = 0; i < kDiceInSet; ++i) {
    auto m = std::make_shared<DiceMaterial>();
    m->primaryColor = m->secondaryColor = c;
    set->diceMaterials.push_back(m);
  }
  const auto sets = WriteDiceSetStream(std::vector<DiceSetPtr>{set});
  // Stops one short of the full size, since the whole stream is the one prefix that has to read.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    auto read = ReadRuleStream(std::span(whole.data(), n), "rule.data");
    EXPECT_FALSE(read) << "cut at " << n;
    const std::string error = read ? std::string() : read.Error();
    EXPECT_FALSE(error.empty());
  }
  for (std::size_t n = 0; n < sets.size(); ++n) {
    auto read = ReadDiceSetStream(std::span(sets.data(), n), "dice-set.data");
    EXPECT_FALSE(read) << "cut at " << n;
    const std::string error = read ? std::string() : read.Error();
  }
}

// Every single-byte change of a valid file either reads or fails with an error; under the
// sanitizer build this is also a check that nothing reads out of bounds.
TEST(HostileStream, SingleByteChangesNeverCrash) {
  const auto whole = TwoRuleStream();
  const std::uint8_t values[] = {0x00, 0x01, 0x05, 0x07, 0x09, 0x0f, 0x7f, 0x80, 0xff};
  int failures = 0;
  // Some values equal the byte already there and others only alter a stored number, so a
  // successful read is no fault. The count at the end merely proves that the changes do provoke
  // errors.
  for (std::size_t i = 0; i < whole.size(); ++i) {
    for (std::uint8_t v : values) {
      auto bytes = whole;
      bytes[i] = v;
      auto rules = ReadRuleStream(bytes, "rule.data");
      const std::string error = rules ? std::string() : rules.Error();
      if (!rules) {
        ++failures;
        EXPECT_EQ(error.rfind("rule.data: ", 0), 0u) << error;
      }
    }
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace tumbo
