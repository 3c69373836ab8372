/*
 * Runs the built tumbo program as a child process and judges it from outside: by its exit code, by
 * what it prints and by the files it leaves. The codes form a contract: 0 is success, 1 an output
 * that could not be written, and 2 a wrong argument or an unusable environment. Tests that touch
 * files hand the program a temporary directory as --data-dir, so they share no state with one
 * another or with a user's own data. Tables of cases pair a command line with a piece of text its
 * message must contain.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/storage/Files.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

// The arguments are pasted into a shell command without quoting. The shell splits them at spaces,
// so one string can carry several, but a path with a space or a quote in it would fall apart.
testing::ProcessResult RunTumbo(const std::string& args) {
  return testing::RunShell(std::string(TUMBO_BINARY) + " " + args);
}

TEST(Cli, HelpListsTheGlobalOptions) {
  auto r = RunTumbo("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* option : {"--data-dir", "--config", "--seed", "--version", "Space or Return rolls", "Escape goes back"})
    EXPECT_NE(r.output.find(option), std::string::npos) << option << " missing from:\n" << r.output;
  // rfind with position 0 tests for a prefix: it can match at the very start or not at all.
  EXPECT_EQ(RunTumbo("--version").output.rfind("tumbo ", 0), 0u);
}

// The numeric cases sit right at the limits. 18446744073709551616 is 2^64, one more than a 64-bit
// unsigned seed can hold, and 100000001 is one more than --frames accepts. Hexadecimal and
// exponent forms are refused, not read up to the first odd character.
TEST(Cli, UsageErrorsNameTheOptionAndExitWithTwo) {
  struct Case {
    const char* args;
    const char* mentions;
  } cases[] = {
      {"--bogus", "--bogus"},
      {"--seed banana", "--seed"},
      {"--seed 18446744073709551616", "--seed: must be a whole number from 0 to 18446744073709551615"},
      {"--seed -1", "not '-1'"},
      {"--seed 1e30", "not '1e30'"},
      {"--frames -1", "--frames: must be a whole number from 0 to 100000000, not '-1'"},
      {"--frames 0x10", "not '0x10'"},
      {"--frames 1e3", "not '1e3'"},
      {"--frames 100000001", "not '100000001'"},
      {"--data-dir", "--data-dir"},
  };
  for (const auto& c : cases) {
    auto r = RunTumbo(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
    EXPECT_LT(r.output.size(), 300u) << "a short message:\n" << r.output;
  }
  // What a message quotes of a rejected argument is cut at 80 characters.
  const std::string huge(5000, '7');
  for (const std::string& args : {"--seed " + huge, "roll --dice " + huge, "screenshot x.png --size " + huge}) {
    auto r = RunTumbo(args);
    EXPECT_EQ(r.code, 2) << r.output.substr(0, 300);
    // With 80 characters quoted, 320 remain for the rest of the message, so a 5000-digit argument
    // printed in full would fail here.
    EXPECT_LT(r.output.size(), 400u) << r.output.substr(0, 600);
  }
}

// Without --seed every process rolls differently; the seed it reports repeats a run exactly.
TEST(Cli, RollsDifferPerProcessAndTheReportedSeedRepeatsThem) {
  testing::TempDir dir;
  auto roll = [&](const std::string& extra) {
    return RunTumbo("roll --dice 6 --count 2 --json --data-dir " + dir.Path().string() + " " + extra);
  };
  auto first = roll(""), second = roll("");
  ASSERT_EQ(first.code, 0) << first.output;
  ASSERT_EQ(second.code, 0) << second.output;
  EXPECT_NE(first.output, second.output) << "two runs without --seed";
  auto seedAt = first.output.find("\"seed\":");
  ASSERT_NE(seedAt, std::string::npos) << first.output;
  // Cuts the number out of the JSON by hand: 7 is the length of "seed": with its quotes and colon.
  // For {"seed":42, the key is at 1, the value starts at 8 and the comma is at 10, which leaves 10
  // - 1 - 7 = 2 characters, 42.
  std::string seed = first.output.substr(seedAt + 7, first.output.find_first_of(",}", seedAt) - seedAt - 7);
  auto again = roll("--seed " + seed);
  ASSERT_EQ(again.code, 0) << again.output;
  // The faces and steps of every roll; the timings differ from run to run.
  auto rolls = [](const std::string& out) {
    // Drops everything from the summary on and blanks each number whose key ends in _us. Without a
    // summary, find returns npos and the whole output is kept.
    return std::regex_replace(out.substr(0, out.find("{\"summary\"")), std::regex(R"("[a-z_]+_us":[0-9]+)"), "");
  };
  EXPECT_EQ(rolls(again.output), rolls(first.output));
  EXPECT_NE(first.output.find("\"total\":"), std::string::npos);

  auto text = RunTumbo("roll --dice 1 --seed 5 --data-dir " + dir.Path().string());
  ASSERT_EQ(text.code, 0) << text.output;
  EXPECT_NE(text.output.find("| total "), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("1 roll (seed 5)"), std::string::npos) << text.output;
  // A trigger is named here, yet the roll still takes place, and the output has to say that it
  // rolled free.
  auto free = RunTumbo("roll --dice 1 --trigger LeftTop --seed 5 --data-dir " + dir.Path().string());
  EXPECT_NE(free.output.find("with 1 die; rolling free"), std::string::npos) << free.output;
}

// Read-only commands work on a read-only data directory and never move or rewrite a file.
TEST(Cli, RollAudioWritesTheSameRollsAsAWavAndAFailedWriteNamesTheFile) {
  testing::TempDir dir;
  // Both runs share the seed, so any difference in their faces could come only from the audio and
  // floor options.
  const std::string common = " --data-dir " + dir.Path().string() + " roll --dice 2 --count 2 --seed 4 --json";
  auto plain = RunTumbo(common);
  auto heard = RunTumbo(common + " --floor Marble --audio " + (dir / "r.wav").string());
  ASSERT_EQ(heard.code, 0) << heard.output;
  EXPECT_NE(heard.output.find("\"audio\":{\"start_s\":"), std::string::npos) << heard.output;
  // The sound changes nothing of the rolls.
  auto faces = [](const std::string& out) {
    // Collects just the "final":[...] lists, such as "final":[3,5], and joins them. The audio
    // fields and the timings differ between the two runs and must not enter the comparison.
    static const std::regex final(R"("final":\[[0-9,]*\])");
    std::string all;
    for (std::sregex_iterator it(out.begin(), out.end(), final), end; it != end; ++it)
      all += it->str();
    return all;
  };
  EXPECT_EQ(faces(heard.output), faces(plain.output));
  std::ifstream wav(dir / "r.wav", std::ios::binary);
  // A plain WAV header takes 44 bytes, with RIFF at 0 and WAVE at 8. The four bytes between them
  // hold a size and are not checked.
  std::string header(44, '\0');
  wav.read(header.data(), 44);
  EXPECT_EQ(header.substr(0, 4), "RIFF");
  EXPECT_EQ(header.substr(8, 4), "WAVE");
  // The bound is 44 + 2 * 48000 * 8 = 768044 bytes, so a file with a header and hardly any sound
  // fails.
  EXPECT_GT(std::filesystem::file_size(dir / "r.wav"), 44u + 2u * 48000u * 8u) << "two rolls and their tails";

  // The code tells two kinds of failure apart. A full device or a missing parent directory is a
  // failed write and gives 1, while a directory given as the file or an unknown floor is a wrong
  // argument and gives 2.
  struct Case {
    std::string args;
    int code;
    std::string mention;
  } cases[] = {{"--audio /dev/full", 1, "/dev/full"},
               {"--audio " + (dir / "no" / "x.wav").string(), 1, (dir / "no" / "x.wav").string()},
               {"--audio " + dir.Path().string(), 2, "is a directory"},
               {"--audio x.wav --floor Lava", 2, "unknown floor 'Lava'"}};
  for (const Case& c : cases) {
    auto r = RunTumbo(common + " " + c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(Cli, ReadOnlyCommandsLeaveTheDataDirectoryAsItIs) {
  testing::TempDir dir;
  std::ofstream(dir / "rule.data") << "not a rule file";
  std::ofstream(dir / "prefs.sqlite") << "not a database";
  std::ofstream(dir / "dice-set.data") << "";
  // Joins the names in the directory into one string, so a file that is added, renamed or set
  // aside shows up as a difference.
  auto listing = [&] {
    std::string names;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) names += e.path().filename().string() + " ";
    return names;
  };
  const std::string before = listing();
  for (const char* cmd : {"rules list", "sets list", "rules export -", "roll --dice 2"}) {
    auto r = RunTumbo(std::string(cmd) + " --data-dir " + dir.Path().string());
    // Damaged files may well make a command fail, so any code except -1 is accepted. What counts
    // is the unchanged listing.
    EXPECT_NE(r.code, -1) << cmd << "\n" << r.output;
    EXPECT_EQ(listing(), before) << cmd << "\n" << r.output;
  }
  // Root may write whatever the permission bits say, so as root this part would prove nothing and
  // is skipped.
  if (::geteuid() != 0) {
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto r = RunTumbo("roll --dice 2 --data-dir " + dir.Path().string());
    // Write permission comes back straight after the run and before the check, so that the
    // directory's contents can be removed again.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(r.code, 0) << r.output;
  }
}

// An output that cannot be written (a full disk: /dev/full) is a failed run that names it, never
// an exit 0 with a cut file: the trace, a picture, an export and what a command prints.
TEST(Cli, OutputsThatCannotBeWrittenFailTheRunNamingThem) {
  testing::TempDir dir;
  const std::string data = " --data-dir " + dir.Path().string();
  const std::string tumbo = TUMBO_BINARY;
  // Holds a whole shell command, not just arguments. The inner sh sends only standard output to
  // /dev/full, so the complaint on standard error still reaches the captured output.
  struct Case {
    std::string command;
    std::string mentions;
  } cases[] = {
      {tumbo + " roll --dice 2 --trace /dev/full" + data, "the trace: cannot write /dev/full: No space left on device"},
      {tumbo + " screenshot /dev/full --size 64x64" + data, "cannot write /dev/full: No space left on device"},
      {"sh -c '" + tumbo + " rules export -" + data + " >/dev/full'", "cannot write to standard output: No space left"},
      {"sh -c '" + tumbo + " sets list --json" + data + " >/dev/full'", "cannot write to standard output: No space left"},
      {"sh -c '" + tumbo + " roll --dice 1 --count 3" + data + " >/dev/full'", "cannot write to standard output"},
  };
  for (const auto& c : cases) {
    auto r = testing::RunShell(c.command);
    EXPECT_EQ(r.code, 1) << c.command << "\n" << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.command << "\n" << r.output;
    // Looks for the phrase again from one character past its first place, and npos means it was
    // said once. If it is missing altogether, the position wraps to 0 and this passes, but the
    // check above has already failed.
    EXPECT_EQ(r.output.find("cannot write", r.output.find("cannot write") + 1), std::string::npos)
        << "said once:\n" << r.output;
  }
  // A trace that is written lands whole at its path, and nothing is left beside it.
  auto written = RunTumbo("roll --dice 2 --count 2 --seed 5 --trace " + (dir / "t.jsonl").string() + data);
  ASSERT_EQ(written.code, 0) << written.output;
  auto trace = ReadWholeFile(dir / "t.jsonl");
  ASSERT_TRUE(trace) << trace.Error();
  // Two rolls and the header make three newlines, which also shows that the last line was
  // finished.
  EXPECT_EQ(std::count(trace->begin(), trace->end(), '\n'), 3) << "a header and one line per roll";
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// A directory path of `length` bytes under `dir` (in steps of at most 100 bytes).
std::string DirOfLength(const testing::TempDir& dir, std::size_t length) {
  std::string path = dir.Path().string();
  while (path.size() < length) {
    // Each step adds a slash and up to 99 letters. From 290 to 492 bytes that is 100, 100 and then
    // "/d". If a single byte is left, a slash would add no name, so the last name grows by one
    // letter instead. A base path already long enough comes back unchanged. Only the text is
    // built; no directory is created.
    const std::size_t left = length - path.size();
    path += left == 1 ? std::string("d") : "/" + std::string(std::min<std::size_t>(99, left - 1), 'd');
  }
  return path;
}

TEST(Cli, EnvironmentErrorsNameThePathAndExitWithTwo) {
  testing::TempDir dir;
  std::ofstream(dir / "empty.json") << R"({"rules": []})";
  std::ofstream(dir / "not-a-dir") << "x";
  // The wrong value stands on the second line, which is why the message must point to bad.toml:2.
  std::ofstream(dir / "bad.toml") << "[ui]\nslide_duration = \"slow\"\n";
  struct Case {
    std::string args;
    std::string mentions;
  } cases[] = {
      {"--data-dir " + (dir / "not-a-dir").string(), (dir / "not-a-dir").string()},
      {"--data-dir " + dir.Path().string() + " --config " + (dir / "bad.toml").string(), "bad.toml:2"},
      {"--data-dir " + dir.Path().string() + " --config " + (dir / "none.toml").string(), "none.toml"},
      // Too long for SQLite, whose refusal would read "disk I/O error"; one byte less is fine (below).
      {"--data-dir " + DirOfLength(dir, 492) + " rules import " + (dir / "empty.json").string(),
       "is too long: its files' paths would have 513 bytes"},
  };
  for (const auto& c : cases) {
    auto r = RunTumbo(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
  }
  // The files' paths add 21 bytes to the directory's: 492 gives the 513 refused above, and 491
  // gives 512, the longest accepted. Nothing creates this directory before the run.
  auto longest = RunTumbo("--data-dir " + DirOfLength(dir, 491) + " rules import " + (dir / "empty.json").string());
  EXPECT_EQ(longest.code, 0) << longest.output;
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
  // The file in this directory shows that the option in front of the subcommand was obeyed. The
  // listing below puts it behind and has to find the same rule.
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
  std::ofstream(dir / "empty.json") << R"({"rules": []})";
  // An import writes to the data directory, so here the damaged database may be set aside, whereas
  // the read-only commands above must leave it under its name.
  auto r = RunTumbo("rules import " + (dir / "empty.json").string() + " --data-dir " + dir.Path().string());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("prefs.sqlite.corrupt-"), std::string::npos) << "stderr names the copy:\n" << r.output;
  // Matches by prefix, because the rest of the copy's name is not fixed. One matching entry is
  // enough, wherever it comes in the directory.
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
  // Reads the log to its end once the process is gone. If the file is missing the text is empty,
  // and both checks below fail.
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("Window open"), std::string::npos) << text;
  EXPECT_NE(text.find("Window closed"), std::string::npos) << "the log is flushed on the way out:\n" << text;
}

}  // namespace
}  // namespace tumbo
