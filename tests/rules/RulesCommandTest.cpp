#include <gtest/gtest.h>


#include <cstdio>
#include <fstream>

#include "platform/storage/Files.h"
#include "rules/Repository.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

using Result = testing::ProcessResult;

class RulesCommandTest : public ::testing::Test {
 protected:
  Result Tumbo(const std::string& args) {
    return testing::RunShell(std::string(TUMBO_BINARY) + " --data-dir '" + _dir.Path().string() + "/data' " + args);
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(_dir / name) << text;
    return (_dir / name).string();
  }
  std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path Data(const std::string& name) { return _dir.Path() / "data" / name; }

  testing::TempDir _dir;
};

const char* kRules = R"({"rules": [
  {"class": "SumGreaterRule", "rule": "SumGreater", "numberOfDice": 3, "trigger": "LeftTop", "sum": 11},
  {"class": "CombinationRule", "rule": "Combination", "numberOfDice": 3, "trigger": "RightTop", "combination": [6, 1, 6]},
  {"class": "CombinationAvoidRule", "rule": "Combination", "numberOfDice": 2, "trigger": "LeftBottom", "combination": [6, 6]}
]})";

TEST_F(RulesCommandTest, ExportThenImportRestoresAnIdenticalRuleFile) {
  Result imported = Tumbo("rules import " + Write("in.json", kRules));
  ASSERT_EQ(imported.code, 0) << imported.output;
  const std::string original = Read(Data("rule.data"));

  Result listed = Tumbo("rules list");
  EXPECT_EQ(listed.output,
            "1. 3 dice - Top Left: sum \u2265 11\n2. 3 dice - Top Right: faces 6 1 6\n"
            "3. 2 dice - Bottom Left: not all of 6 6\n");

  ASSERT_EQ(Tumbo("rules export " + (_dir / "backup.json").string()).code, 0);
  ASSERT_EQ(Tumbo("rules import " + Write("empty.json", R"({"rules": []})")).code, 0);
  EXPECT_EQ(std::filesystem::file_size(Data("rule.data")), 122u);
  Result restored = Tumbo("rules import " + (_dir / "backup.json").string());
  ASSERT_EQ(restored.code, 0) << restored.output;
  EXPECT_EQ(Read(Data("rule.data")), original);
}

TEST_F(RulesCommandTest, BadImportNamesEveryBadRecordAndWritesNothing) {
  ASSERT_EQ(Tumbo("rules import " + Write("in.json", kRules)).code, 0);
  const std::string before = Read(Data("rule.data"));
  Result run = Tumbo("rules import " + Write("bad.json", R"({"rules": [
    {"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 13},
    {"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 12},
    {"class": "CombinationRule", "rule": "Combination", "numberOfDice": 2, "trigger": "Up", "combination": [7, 1, 1]},
    {"class": "MagicRule", "rule": "Sum", "numberOfDice": 0, "trigger": "LeftTop"}
  ]})"));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("rule 1: sum 13 is outside 2 to 12 for 2 dice"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("rule 2:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("rule 3: unknown trigger \"Up\"; combination has 3 faces; it needs 1 to 2; "
                            "combination face 7 is not a face from 1 to 6"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("rule 4: unknown class \"MagicRule\"; numberOfDice 0 is outside 1 to 6"),
            std::string::npos) << run.output;
  EXPECT_NE(run.output.find("3 of 4 rules are not valid; nothing was written"), std::string::npos);
  EXPECT_EQ(Read(Data("rule.data")), before);

  Result notJson = Tumbo("rules import " + Write("x.json", "{\"rules\": ["));
  EXPECT_EQ(notJson.code, 1);
  EXPECT_NE(notJson.output.find("is not valid JSON"), std::string::npos);
  EXPECT_EQ(Tumbo("rules import " + (_dir / "missing.json").string()).code, 2);
}

TEST_F(RulesCommandTest, UnreadableStoredFileIsReportedAndKeptAsideOnImport) {
  std::filesystem::create_directories(Data(""));
  std::ofstream(Data("rule.data")) << "garbage";
  Result list = Tumbo("rules list");
  EXPECT_EQ(list.code, 1);
  EXPECT_NE(list.output.find(Data("rule.data").string() + ": offset 0x0: this is not a stored list"),
            std::string::npos) << list.output;
  EXPECT_TRUE(std::filesystem::exists(Data("rule.data")));  // listing never moves anything

  Result import = Tumbo("rules import " + Write("in.json", kRules));
  EXPECT_EQ(import.code, 0) << import.output;
  EXPECT_NE(import.output.find("the file was kept as " + Data("rule.data.corrupt-").string()), std::string::npos);
  int kept = 0;
  for (auto& e : std::filesystem::directory_iterator(Data("")))
    if (e.path().filename().string().starts_with("rule.data.corrupt-")) kept += Read(e.path()) == "garbage";
  EXPECT_EQ(kept, 1);
}

TEST_F(RulesCommandTest, DiceSetsRoundTripWithSharedColours) {
  std::string materials;
  for (int i = 0; i < 6; ++i)
    materials += std::string(i ? "," : "") + R"({"effect": "Glass", "type": "D6Pips", "primaryColor": 0, "secondaryColor": )" +
                 (i % 2 ? "1" : "[0.1, 0.2, 0.3]") + "}";
  std::string sets = R"({"colors": [[1, 1, 1], [0.5, 0.25, 0]], "sets": [{"immutable": true, "diceMaterials": [)" +
                     materials + "]}]}";
  ASSERT_EQ(Tumbo("sets import " + Write("sets.json", sets)).code, 0);
  const std::string original = Read(Data("dice-set.data"));
  Result listed = Tumbo("sets list");
  EXPECT_EQ(listed.output.rfind("1. (built-in) Glass FFFFFF/1A334D Glass FFFFFF/804000", 0), 0u) << listed.output;
  ASSERT_EQ(Tumbo("sets export " + (_dir / "backup.json").string()).code, 0);
  ASSERT_EQ(Tumbo("sets import " + (_dir / "backup.json").string()).code, 0);
  EXPECT_EQ(Read(Data("dice-set.data")), original);

  Result bad = Tumbo("sets import " + Write("bad.json", R"({"sets": [{"immutable": false, "diceMaterials": [
    {"effect": "Neon", "primaryColor": [1, 2, 0], "secondaryColor": [0, 0, 0]}]}]})"));
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.output.find("set 1: it has 1 materials; a set needs exactly 6; material 1: unknown effect \"Neon\"; "
                            "\"primaryColor\" must be a colour index or three channels from 0 to 1"),
            std::string::npos) << bad.output;
  EXPECT_EQ(Read(Data("dice-set.data")), original);
}

}  // namespace
}  // namespace tumbo
