#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

testing::ProcessResult RunTumbo(const std::string& args) {
  return testing::RunShell(std::string(TUMBO_BINARY) + " " + args);
}

TEST(Cli, HelpListsTheGlobalOptions) {
  auto r = RunTumbo("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* option : {"--data-dir", "--config", "--seed", "--version"})
    EXPECT_NE(r.output.find(option), std::string::npos) << option << " missing from:\n" << r.output;
  EXPECT_EQ(RunTumbo("--version").output.rfind("tumbo ", 0), 0u);
}

TEST(Cli, UsageErrorsNameTheOptionAndExitWithTwo) {
  struct Case {
    const char* args;
    const char* mentions;
  } cases[] = {
      {"--bogus", "--bogus"},
      {"--seed banana", "--seed"},
      {"--data-dir", "--data-dir"},
  };
  for (const auto& c : cases) {
    auto r = RunTumbo(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(Cli, EnvironmentErrorsNameThePathAndExitWithTwo) {
  testing::TempDir dir;
  std::ofstream(dir / "not-a-dir") << "x";
  std::ofstream(dir / "bad.toml") << "[ui]\nslide_duration = \"slow\"\n";
  struct Case {
    std::string args;
    std::string mentions;
  } cases[] = {
      {"--data-dir " + (dir / "not-a-dir").string(), (dir / "not-a-dir").string()},
      {"--data-dir " + dir.Path().string() + " --config " + (dir / "bad.toml").string(), "bad.toml:2"},
      {"--data-dir " + dir.Path().string() + " --config " + (dir / "none.toml").string(), "none.toml"},
  };
  for (const auto& c : cases) {
    auto r = RunTumbo(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
  }
}

}  // namespace
}  // namespace tumbo

namespace tumbo {
namespace {

TEST(Cli, GlobalOptionsWorkBeforeAndAfterASubcommand) {
  testing::TempDir before, after;
  std::ofstream(before / "rules.json") << R"({"rules": [{"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 7}]})";
  auto imported = RunTumbo("--data-dir " + before.Path().string() + " rules import " + (before / "rules.json").string());
  ASSERT_EQ(imported.code, 0) << imported.output;
  EXPECT_TRUE(std::filesystem::exists(before / "rule.data"));

  auto listed = RunTumbo("rules list --data-dir " + before.Path().string());
  EXPECT_EQ(listed.code, 0) << listed.output;
  EXPECT_NE(listed.output.find("sum = 7"), std::string::npos) << listed.output;
  auto empty = RunTumbo("rules list --data-dir " + after.Path().string());
  EXPECT_EQ(empty.output.find("sum = 7"), std::string::npos) << "the option after the subcommand picks the directory";
}

TEST(Cli, CorruptPreferencesAreKeptAsideAndTheCommandStillRuns) {
  testing::TempDir dir;
  std::ofstream(dir / "prefs.sqlite") << "garbage that is still the user's";
  auto r = RunTumbo("rules list --data-dir " + dir.Path().string());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("prefs.sqlite.corrupt-"), std::string::npos) << "stderr names the copy:\n" << r.output;
  bool kept = false;
  for (auto& e : std::filesystem::directory_iterator(dir.Path()))
    kept |= e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0;
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace tumbo

namespace tumbo {
namespace {

TEST(Cli, TheAppRunsFramesInAWindowAndClosesCleanly) {
  testing::TempDir dir;
  // ctest runs with SDL_VIDEODRIVER=offscreen: a real SDL window and GL context, no display.
  auto r = RunTumbo("--frames 5 --data-dir " + dir.Path().string());
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream log(dir / "tumbo.log");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("Window open"), std::string::npos) << text;
  EXPECT_NE(text.find("Window closed"), std::string::npos) << "the log is flushed on the way out:\n" << text;
}

}  // namespace
}  // namespace tumbo
