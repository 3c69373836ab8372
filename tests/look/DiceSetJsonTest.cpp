/*
 * Checks the JSON form of dice sets and the rules a set must meet. Small helpers assemble a
 * document around one variable material, so that a case can break a single thing and leave the
 * rest valid. Refused documents must yield an error that names the spot, and accepted ones must
 * survive export and import with shared colours intact. The last test applies the rules to a set
 * built in memory, without any JSON.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "look/DiceSetJson.h"

namespace tumbo {
namespace {

// Puts the given material first and fills up with valid ones, so an error can only come from the
// first or from the count. The fillers use both colour notations, a table index and a list of
// channels.
std::string Materials(const std::string& first, int count = 6) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += std::string(i ? ", " : "") +
           (i == 0 ? first : R"({"effect": "Plain", "type": "D6Pips", "primaryColor": 0, "secondaryColor": [0, 0, 0]})");
  return out;
}

// The default table holds one colour, so 0 is the only valid index; a table passed in must keep an
// entry 0 for the fillers.
std::string Doc(const std::string& first, int count = 6, const std::string& colors = "[[1, 1, 1]]") {
  return R"({"colors": )" + colors + R"(, "sets": [{"immutable": false, "diceMaterials": [)" + Materials(first, count) +
         "]}]}";
}

const std::string kPlain = R"({"effect": "Glow", "type": "D6Pips", "primaryColor": 0, "secondaryColor": [0.5, 0.25, 0]})";

TEST(DiceSetJson, HostileDocumentsAreRefusedByName) {
  struct Case {
    const char* name;
    std::string text;
    std::string mustMention;
  } cases[] = {
      {"channel 1e400", Doc(R"({"effect": "Glow", "primaryColor": [1e400, 0, 0], "secondaryColor": 0})"),
       "is not valid JSON"},
      {"channel beyond a float", Doc(R"({"effect": "Glow", "type": "D6Pips", "primaryColor": [1e300, 0, 0], "secondaryColor": 0})"),
       "set 1 (sets[0]): material 1: \"primaryColor\" must be a colour index or three channels from 0 to 1"},
      {"negative channel", Doc(kPlain, 6, "[[-0.1, 0, 0]]"),
       "colour table (colors[0]): colour 0 must be three channels from 0 to 1"},
      {"two channels", Doc(R"({"effect": "Glow", "type": "D6Pips", "primaryColor": [1, 0], "secondaryColor": 0})"),
       "material 1: \"primaryColor\" must be"},
      {"index outside the table", Doc(R"({"effect": "Glow", "type": "D6Pips", "primaryColor": 5, "secondaryColor": 0})"),
       "\"primaryColor\" refers to colour 5, which the colour table does not hold"},
      {"huge index", Doc(R"({"effect": "Glow", "type": "D6Pips", "primaryColor": 18446744073709551615, "secondaryColor": 0})"),
       "refers to colour 18446744073709551615"},
      {"five materials", Doc(kPlain, 5), "it has 5 materials; a set needs exactly 6"},
      {"one material", Doc(kPlain, 1), "it has 1 material; a set needs exactly 6"},
      {"unknown effect", Doc(R"({"effect": "Neon", "type": "D6Pips", "primaryColor": 0, "secondaryColor": 0})"),
       "material 1: unknown effect \"Neon\""},
      {"other type", Doc(R"({"effect": "Glow", "type": "D20", "primaryColor": 0, "secondaryColor": 0})"),
       "type must be \"D6Pips\""},
      {"missing colour", Doc(R"({"effect": "Glow", "type": "D6Pips", "primaryColor": 0})"), "\"secondaryColor\" is missing"},
      {"nested deep", Doc(std::string(40, '[') + std::string(40, ']')), "nested more than 32 deep"},
      {"no sets list", R"({"colors": []})", "expected an object with a \"sets\" list"},
  };
  // Some cases sit at number limits. 1e300 fits a double but not a float, so it reaches the
  // channel check, while 1e400 exceeds even a double and already fails as JSON. The huge index is
  // 2^64 - 1, which would become -1 in a signed 64-bit integer, so the message must show it in
  // full.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sets = ParseDiceSetsJson(c.text, "sets.json");
    ASSERT_FALSE(sets);
    EXPECT_NE(sets.Error().find(c.mustMention), std::string::npos) << sets.Error();
  }
}

TEST(DiceSetJson, SharedColoursStaySharedAndTheExportImportsAgain) {
  auto sets = ParseDiceSetsJson(Doc(kPlain), "sets.json");
  ASSERT_TRUE(sets) << sets.Error();
  ASSERT_EQ(sets->size(), 1u);
  const DiceSet& set = *(*sets)[0];
  EXPECT_EQ(set.diceMaterials[0]->effect, DiceEffect::Glow);
  // Compares pointers: dice 0 and 3 both name table entry 0.
  EXPECT_EQ(set.diceMaterials[0]->primaryColor, set.diceMaterials[3]->primaryColor) << "one table entry, one object";
  auto json = DiceSetsToJson(*sets);
  auto back = DiceSetsFromJson(json);
  ASSERT_TRUE(back) << back.Error();
  // The exports are compared because the imported sets are new objects with other pointers.
  EXPECT_EQ(DiceSetsToJson(*back), json);
}

TEST(DiceSetRecords, CheckDiceSetRefusesWhatTheDiceCannotShow) {
  DiceSet set;
  for (int i = 0; i < kDiceInSet; ++i) {
    auto m = std::make_shared<DiceMaterial>();
    // One colour object in both roles is allowed.
    m->primaryColor = m->secondaryColor = MakeColor(0, 0.5f, 1);
    set.diceMaterials.push_back(m);
  }
  EXPECT_TRUE(CheckDiceSet(set));
  // Three faults at once show that the check goes on after the first. Messages count from 1, so
  // index 1 is reported as material 2.
  set.diceMaterials[1]->effect = static_cast<DiceEffect>(4);
  set.diceMaterials[2]->primaryColor = MakeColor(std::numeric_limits<float>::infinity(), 0, 0);
  set.diceMaterials[3]->secondaryColor = nullptr;
  Status checked = CheckDiceSet(set);
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.Error(),
            "material 2: effect 4 is not a DiceEffect; material 3: primaryColor red inf is not from 0 to 1; "
            "material 4: secondaryColor is missing");
}

}  // namespace
}  // namespace tumbo
