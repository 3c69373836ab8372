// One writer per data directory, with the real binary: a second app is refused at once (exit 2,
// one line), a writing command waits for the directory and then imports or gives up, reading
// commands never wait, and a killed app's lock does not outlive it. Processes are synchronised
// by what they print on their pipes, never by sleeping.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/DataDirLock.h"
#include "platform/storage/Files.h"
#include "support/RunProcess.h"
#include "support/RuntimeDir.h"
#include "support/TempDir.h"

extern char** environ;

namespace tumbo {
namespace {

using std::chrono::milliseconds;

// A tumbo process with stdout and stderr on one pipe the test reads line by line.
class Tumbo {
 public:
  explicit Tumbo(std::vector<std::string> args) {
    args.insert(args.begin(), TUMBO_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    EXPECT_EQ(posix_spawn(&_pid, TUMBO_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    _out = out[0];
  }
  ~Tumbo() {
    if (_pid > 0) {
      ::kill(_pid, SIGKILL);
      Wait();
    }
    ::close(_out);
  }

  /// Reads until a line containing `part` (true) or the end of the output (false).
  bool ReadUntil(const std::string& part) {
    for (;;) {
      if (auto found = _seen.find(part, _searched); found != std::string::npos) {
        _searched = _seen.find('\n', found);
        _searched = _searched == std::string::npos ? _seen.size() : _searched;
        return true;
      }
      char buf[4096];
      ssize_t n = ::read(_out, buf, sizeof buf);
      if (n <= 0) return false;
      _seen.append(buf, static_cast<std::size_t>(n));
    }
  }
  /// The exit code (-1 when killed by a signal) once the process has ended; reads what is left.
  int Wait() {
    ReadUntil(std::string(1, '\0'));
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Signal(int sig) { ::kill(_pid, sig); }
  [[nodiscard]] const std::string& Output() const { return _seen; }

 private:
  pid_t _pid = -1;
  int _out = -1;
  std::string _seen;
  std::size_t _searched = 0;
};

// The app prints its start-up figures after the first frame: by then it holds the directory.
std::unique_ptr<Tumbo> StartApp(const std::filesystem::path& dir) {
  auto app = std::make_unique<Tumbo>(std::vector<std::string>{"--timings", "--data-dir", dir.string()});
  EXPECT_TRUE(app->ReadUntil("\"startup\"")) << app->Output();
  return app;
}

std::filesystem::path RulesFile(const testing::TempDir& dir, const std::string& text) {
  auto file = dir / "import.json";
  std::ofstream(file) << text;
  return file;
}

const std::string kOneRule =
    R"({"rules": [{"class": "SumRule", "rule": "Sum", "sum": 7, "numberOfDice": 2, "trigger": "LeftBottom"}]})";

TEST(SingleWriter, ASecondAppSaysTumboRunsAndExitsWithTwo) {
  testing::TempDir dir;
  auto first = StartApp(dir.Path());
  Tumbo second({"--frames", "1", "--data-dir", dir.Path().string()});
  EXPECT_EQ(second.Wait(), 2) << second.Output();
  EXPECT_NE(second.Output().find("tumbo: " + DataDirLock::AlreadyRunningMessage(dir.Path())), std::string::npos)
      << second.Output();
  // Reading never needs the directory to itself.
  for (const char* command : {"rules", "sets"}) {
    Tumbo list({command, "list", "--data-dir", dir.Path().string()});
    EXPECT_EQ(list.Wait(), 0) << list.Output();
    EXPECT_EQ(list.Output().find("already runs"), std::string::npos) << list.Output();
  }
  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(), 0) << first->Output();
}

// The second start brings the first one's window to the front (the first logs that it was asked)
// and still exits with 2 and its line.
TEST(SingleWriter, ASecondAppBringsTheRunningOneToTheFront) {
  testing::RuntimeDir runtime;
  testing::TempDir dir;
  auto first = std::make_unique<Tumbo>(std::vector<std::string>{"--verbose", "--data-dir", dir.Path().string()});
  ASSERT_TRUE(first->ReadUntil("Window idle")) << first->Output();
  Tumbo second({"--frames", "1", "--data-dir", dir.Path().string()});
  EXPECT_EQ(second.Wait(), 2) << second.Output();
  EXPECT_NE(second.Output().find("tumbo: the running Tumbo was brought to the front"), std::string::npos)
      << second.Output();
  EXPECT_TRUE(first->ReadUntil("A second start asked for the window: raised")) << first->Output();
  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(), 0) << first->Output();
}

TEST(SingleWriter, AnImportWaitsForTheDirectoryThenGivesUpWritingNothing) {
  testing::TempDir dir;
  const auto rules = RulesFile(dir, kOneRule);
  const auto sets = dir / "sets.json";
  std::ofstream(sets) << R"({"sets": []})";
  auto held = DataDirLock::Acquire(dir.Path(), milliseconds(0));  // this test process is the other writer
  ASSERT_TRUE(held) << held.Error();
  for (const char* command : {"rules", "sets"}) {
    const auto& import = command == std::string("rules") ? rules : sets;
    Tumbo second({command, "import", import.string(), "--data-dir", dir.Path().string()});
    EXPECT_TRUE(second.ReadUntil("waiting for the other Tumbo")) << second.Output();
    EXPECT_EQ(second.Wait(), 2) << second.Output();
    EXPECT_NE(second.Output().find(DataDirLock::AlreadyRunningMessage(dir.Path())), std::string::npos)
        << second.Output();
  }
  EXPECT_EQ(KindOf(dir / "rule.data"), FileKind::Missing);
  EXPECT_EQ(KindOf(dir / "dice-set.data"), FileKind::Missing);
  // A file that is no import is told at once: there is nothing to wait for.
  Tumbo bad({"rules", "import", sets.string(), "--data-dir", dir.Path().string()});
  EXPECT_EQ(bad.Wait(), 1) << bad.Output();
  EXPECT_EQ(bad.Output().find("waiting"), std::string::npos) << bad.Output();
}

TEST(SingleWriter, AnImportThatWaitedRunsOnceTheDirectoryIsFree) {
  testing::TempDir dir;
  const auto import = RulesFile(dir, kOneRule);
  std::optional<DataDirLock> held;
  held.emplace(std::move(DataDirLock::Acquire(dir.Path(), milliseconds(0))).Value());
  Tumbo second({"rules", "import", import.string(), "--data-dir", dir.Path().string()});
  ASSERT_TRUE(second.ReadUntil("waiting for the other Tumbo")) << second.Output();
  held.reset();
  EXPECT_EQ(second.Wait(), 0) << second.Output();
  EXPECT_NE(second.Output().find("Imported 1 rule"), std::string::npos) << second.Output();
}

TEST(SingleWriter, AKilledAppsLockDoesNotBlockTheNextStart) {
  testing::TempDir dir;
  auto killed = StartApp(dir.Path());
  killed->Signal(SIGKILL);
  EXPECT_EQ(killed->Wait(), -1);
  const auto import = RulesFile(dir, kOneRule);
  Tumbo importer({"rules", "import", import.string(), "--data-dir", dir.Path().string()});
  EXPECT_EQ(importer.Wait(), 0) << importer.Output();
  EXPECT_EQ(importer.Output().find("waiting"), std::string::npos) << importer.Output();
  Tumbo next({"--frames", "1", "--data-dir", dir.Path().string()});
  EXPECT_EQ(next.Wait(), 0) << next.Output();
}

}  // namespace
}  // namespace tumbo
