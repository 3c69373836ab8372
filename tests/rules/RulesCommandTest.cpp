/*
 * Runs the built program through a shell and judges it by exit code, printed text and the bytes of
 * its stored files. Each command is a separate process, so one command can affect the next only
 * through the data directory or an exported file. In these tests code 0 means success, 2 means
 * that an import file could not be read, and 1 covers the other failures, such as invalid content
 * or an unusable stored file. Refused imports are followed by a comparison with the bytes stored
 * before.
 */
#include <gtest/gtest.h>


#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "platform/storage/Files.h"
#include "records/Repository.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

using Result = testing::ProcessResult;

class RulesCommandTest : public ::testing::Test {
 protected:
  // Only the data directory is quoted. The arguments reach the shell as they are, so a path with
  // spaces in them would be split.
  Result Tumbo(const std::string& args) {
    return testing::RunShell(std::string(TUMBO_BINARY) + " --data-dir '" + _dir.Path().string() + "/data' " + args);
  }
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // command opens it. NUL bytes inside the text are written too.
    std::ofstream(_dir / name) << text;
    return (_dir / name).string();
  }
  // A file that cannot be opened comes back as an empty string, not as an error.
  std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The fixture does not create this directory. An import does so itself, while a test that plants
  // its own stored file has to create it first.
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
  // The stored trigger LeftTop is shown as Top Left, a SumGreaterRule includes its own sum (11 or
  // more), and the faces keep their given order.
  EXPECT_EQ(listed.output,
            "1. 3 dice - Top Left: sum \u2265 11\n2. 3 dice - Top Right: faces 6 1 6\n"
            "3. 2 dice - Bottom Left: not all of 6 6\n");

  ASSERT_EQ(Tumbo("rules export " + (_dir / "backup.json").string()).code, 0);
  // An import replaces the list instead of adding to it. Emptying the list first proves that the
  // restored rules come from the backup and are not left over.
  ASSERT_EQ(Tumbo("rules import " + Write("empty.json", R"({"rules": []})")).code, 0);
  EXPECT_EQ(std::filesystem::file_size(Data("rule.data")), 122u);
  Result restored = Tumbo("rules import " + (_dir / "backup.json").string());
  ASSERT_EQ(restored.code, 0) << restored.output;
  EXPECT_EQ(Read(Data("rule.data")), original);
}

TEST_F(RulesCommandTest, BadImportNamesEveryBadRecordAndWritesNothing) {
  ASSERT_EQ(Tumbo("rules import " + Write("in.json", kRules)).code, 0);
  const std::string before = Read(Data("rule.data"));
  // Rule 2 sits exactly on the limit: two dice reach 2 * 6 = 12, so 12 is accepted while the 13 of
  // rule 1 is refused.
  Result run = Tumbo("rules import " + Write("bad.json", R"({"rules": [
    {"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 13},
    {"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "RightTop", "sum": 12},
    {"class": "CombinationRule", "rule": "Combination", "numberOfDice": 2, "trigger": "Up", "combination": [7, 1, 1]},
    {"class": "MagicRule", "rule": "Sum", "numberOfDice": 0, "trigger": "LeftTop"}
  ]})"));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("tumbo: rule 1 (rules[0]): sum 13 is outside 2 to 12 for 2 dice"), std::string::npos)
      << run.output;
  // One invalid record refuses the whole import, but the valid record must not be named among the
  // errors.
  EXPECT_EQ(run.output.find("rule 2 "), std::string::npos) << run.output;
  // Checking goes on after the first problem in a record: the trigger, the number of faces (3 for
  // 2 dice) and the face 7 are all reported, joined by semicolons.
  EXPECT_NE(run.output.find("tumbo: rule 3 (rules[2]): unknown trigger \"Up\"; combination has 3 faces; it needs 1 to 2; "
                            "combination face 7 is not a face from 1 to 6"),
            std::string::npos)
      << run.output;
  // An unknown class does not stop the check of the fields that all rules have.
  EXPECT_NE(run.output.find("rule 4 (rules[3]): unknown class \"MagicRule\"; numberOfDice 0 is outside 1 to 6"),
            std::string::npos) << run.output;
  EXPECT_NE(run.output.find("3 of 4 rules are not valid; nothing was written"), std::string::npos);
  EXPECT_EQ(Read(Data("rule.data")), before);

  Result notJson = Tumbo("rules import " + Write("x.json", "{\"rules\": ["));
  EXPECT_EQ(notJson.code, 1);
  EXPECT_NE(notJson.output.find("is not valid JSON"), std::string::npos);
  EXPECT_EQ(Tumbo("rules import " + (_dir / "missing.json").string()).code, 2);
}

TEST_F(RulesCommandTest, UnreadableStoredFileIsReportedAndKeptAsideOnImport) {
  // No command has run yet, so the data directory has to be made before the file can be planted.
  std::filesystem::create_directories(Data(""));
  std::ofstream(Data("rule.data")) << "garbage";
  Result list = Tumbo("rules list");
  EXPECT_EQ(list.code, 1);
  EXPECT_NE(list.output.find(Data("rule.data").string() + ": offset 0x0: this is not a stored list"),
            std::string::npos) << list.output;
  EXPECT_TRUE(std::filesystem::exists(Data("rule.data")));  // listing never moves anything

  Result import = Tumbo("rules import " + Write("in.json", kRules));
  EXPECT_EQ(import.code, 0) << import.output;
  // The import succeeds despite the unreadable old list, but its output has to say where that list
  // went.
  EXPECT_NE(import.output.find("the file was kept as " + Data("rule.data.corrupt-").string()), std::string::npos);
  int kept = 0;
  for (auto& e : std::filesystem::directory_iterator(Data("")))
    if (e.path().filename().string().starts_with("rule.data.corrupt-")) kept += Read(e.path()) == "garbage";
  EXPECT_EQ(kept, 1);
}

TEST_F(RulesCommandTest, DiceSetsRoundTripWithSharedColours) {
  std::string materials;
  // Every material takes its primary colour from entry 0 of the colour table. The secondary colour
  // is entry 1 for odd materials and three inline channels for even ones, so both notations are
  // covered.
  for (int i = 0; i < 6; ++i)
    materials += std::string(i ? "," : "") + R"({"effect": "Glass", "type": "D6Pips", "primaryColor": 0, "secondaryColor": )" +
                 (i % 2 ? "1" : "[0.1, 0.2, 0.3]") + "}";
  std::string sets = R"({"colors": [[1, 1, 1], [0.5, 0.25, 0]], "sets": [{"immutable": true, "diceMaterials": [)" +
                     materials + "]}]}";
  ASSERT_EQ(Tumbo("sets import " + Write("sets.json", sets)).code, 0);
  const std::string original = Read(Data("dice-set.data"));
  Result listed = Tumbo("sets list");
  // Channels are scaled to 255 and rounded: 0.1 gives 25.5 and so 1A, 0.5 gives 127.5 and so 80.
  // Searching backwards from position 0 makes this a test of how the output begins.
  EXPECT_EQ(listed.output.rfind("1. (built-in) Glass FFFFFF/1A334D Glass FFFFFF/804000", 0), 0u) << listed.output;
  ASSERT_EQ(Tumbo("sets export " + (_dir / "backup.json").string()).code, 0);
  ASSERT_EQ(Tumbo("sets import " + (_dir / "backup.json").string()).code, 0);
  EXPECT_EQ(Read(Data("dice-set.data")), original);

  // This set has three faults: an unknown effect, a channel of 2 where 1 is the highest, and one
  // material instead of six. A single message must list them all.
  Result bad = Tumbo("sets import " + Write("bad.json", R"({"sets": [{"immutable": false, "diceMaterials": [
    {"effect": "Neon", "primaryColor": [1, 2, 0], "secondaryColor": [0, 0, 0]}]}]})"));
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.output.find("set 1 (sets[0]): material 1: unknown effect \"Neon\"; \"primaryColor\" must be a colour "
                            "index or three channels from 0 to 1; it has 1 material; a set needs exactly 6"),
            std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("1 of 1 set is not valid; nothing was written"), std::string::npos) << bad.output;
  EXPECT_EQ(Read(Data("dice-set.data")), original);
}

TEST_F(RulesCommandTest, ExportSaysWhatItWroteAndWritesIntoSpecialFiles) {
  ASSERT_EQ(Tumbo("rules import " + Write("in.json", kRules)).code, 0);
  Result exported = Tumbo("rules export " + (_dir / "out.json").string());
  ASSERT_EQ(exported.code, 0) << exported.output;
  EXPECT_EQ(exported.output, "Wrote 3 rules to " + (_dir / "out.json").string() + "\n");

  // This device can be opened, but each write to it fails for lack of space, so the error has to
  // be noticed while writing.
  Result full = Tumbo("rules export /dev/full");
  EXPECT_EQ(full.code, 1);
  EXPECT_NE(full.output.find("cannot write /dev/full: No space left on device"), std::string::npos) << full.output;
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  // Putting a finished temporary file in place by renaming would turn the device into a regular
  // file, so special files must be written directly.
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full must stay a device";

  Result piped = testing::RunShell(std::string(TUMBO_BINARY) + " --data-dir '" + (_dir / "data").string() +
                                   "' rules export /dev/stdout 2>/dev/null | head -c 12");
  // The 12 bytes are the brace, the line break, two spaces and the 8 characters of the quoted key
  // with its colon. Error output is discarded so that it cannot mix with the JSON.
  EXPECT_EQ(piped.output, "{\n  \"rules\":");
  // A single rule and a single die check the singular wording, here and in the listing.
  Result one = Tumbo("rules import " + Write("one.json", R"({"rules": [{"class": "SumRule", "rule": "Sum", "numberOfDice": 1, "trigger": "LeftTop", "sum": 3}]})"));
  EXPECT_NE(one.output.find("Imported 1 rule into"), std::string::npos) << one.output;
  EXPECT_EQ(Tumbo("rules list").output, "1. 1 die - Top Left: sum = 3\n");
}

// Import inputs: a directory is refused by name, the stored list stays; a hostile file never
// aborts the process.
TEST_F(RulesCommandTest, HostileImportsGiveAClearErrorAndChangeNothing) {
  ASSERT_EQ(Tumbo("rules import " + Write("in.json", kRules)).code, 0);
  const std::string before = Read(Data("rule.data"));
  // The NUL cases count bytes from 1: the first text has 13 characters before its NUL, hence byte
  // 14, and the second has 12, hence byte 13. Both need an explicit length, or the string would
  // end at the NUL. The endless /dev/zero can only be refused if the 16 MB limit is applied while
  // reading, and the number 1e400 is too large for a double.
  struct Case {
    std::string args;
    int code;
    std::string mentions;
  } cases[] = {
      {"rules import /tmp", 2, "cannot read /tmp: it is a directory"},
      {"rules import " + Write("big.json", R"({"rules": [{"numberOfDice": 1e400}]})"), 1, "is not valid JSON"},
      {"rules import " + Write("deep.json", std::string(200000, '[')), 1, "nested more than 32 deep"},
      {"sets import " + Write("deep2.json", std::string(100000, '{')), 1, "nested more than 32 deep"},
      {"rules import /dev/zero", 2, "holds more than 16 MB"},
      // The parser stops at a NUL: what follows it must not pass unseen (and replace the rules).
      {"rules import " + Write("nul.json", std::string("{\"rules\": []}\0{{{", 17)), 1, "byte 14 is a NUL byte"},
      {"sets import " + Write("nul2.json", std::string("{\"sets\": []}\0", 13)), 1, "byte 13 is a NUL byte"},
      {"rules import " + Write("two.json", R"({"rules": []} {"rules": []})"), 1, "is not valid JSON"},
  };
  for (const Case& c : cases) {
    Result r = Tumbo(c.args);
    // Failure messages show at most 400 characters of output, since a case may print a great deal.
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output.substr(0, 400);
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output.substr(0, 400);
    EXPECT_EQ(Read(Data("rule.data")), before) << c.args;
  }
}

// A stored file that is not a regular file is reported, left alone and never saved over.
TEST_F(RulesCommandTest, SpecialStoredFilesAreLeftAlone) {
  // This makes a directory under the name of the rule file itself, together with its parent.
  std::filesystem::create_directories(Data("rule.data"));
  Result list = Tumbo("rules list");
  EXPECT_EQ(list.code, 1);
  EXPECT_NE(list.output.find(Data("rule.data").string() + " is a directory, not a regular file"), std::string::npos)
      << list.output;
  Result import = Tumbo("rules import " + Write("in.json", kRules));
  // Unlike a garbage file, a directory is not moved aside to make room, so the import has to fail.
  EXPECT_EQ(import.code, 1) << import.output;
  EXPECT_TRUE(std::filesystem::is_directory(Data("rule.data")));

  ASSERT_EQ(::mkfifo(Data("dice-set.data").c_str(), 0600), 0);
  // A plain open of a FIFO for reading waits until a writer appears, and here none ever does.
  Result sets = Tumbo("sets list");  // must not hang on the FIFO
  EXPECT_EQ(sets.code, 1);
  EXPECT_NE(sets.output.find("FIFO"), std::string::npos) << sets.output;
}

}  // namespace
}  // namespace tumbo
