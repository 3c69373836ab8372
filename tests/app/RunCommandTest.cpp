// The window app as a process: it refuses to run invisibly without a display, SIGTERM and SIGINT
// close it like the close button, and a stop signal never cuts a save of the stores short.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/StopSignals.h"
#include "platform/storage/Files.h"
#include "records/Repository.h"
#include "support/RecordFixtures.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

extern char** environ;

namespace tumbo {
namespace {

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// The exit status of `pid` within `seconds`, or nullopt (the process is then killed).
std::optional<int> WaitExit(pid_t pid, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

TEST(RunCommand, WithoutADisplayItExplainsHowToRunAndExitsWithTwo) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    std::string env;
  } cases[] = {
      {"no display at all", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"},
      {"a display that refuses", "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = testing::RunShell(c.env + " timeout 20 " + TUMBO_BINARY + " --data-dir " + dir.Path().string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.output;
  }
  // Asked for, the offscreen driver runs (ctest sets SDL_VIDEODRIVER=offscreen).
  auto r = testing::RunShell(std::string(TUMBO_BINARY) + " --frames 2 --data-dir " + dir.Path().string());
  EXPECT_EQ(r.code, 0) << r.output;
}

TEST(RunCommand, StopSignalsCloseTheIdleAppLikeTheCloseButton) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    testing::TempDir dir;
    std::string dataDir = dir.Path().string();
    std::vector<std::string> args = {TUMBO_BINARY, "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, TUMBO_BINARY, nullptr, nullptr, argv.data(), environ), 0);
    // Idle once the window is open: the loop sleeps, and the signal must wake it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadText(dir / "tumbo.log").find("Window open") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(pid, sig), 0);
    auto status = WaitExit(pid, 10.0);
    ASSERT_TRUE(status.has_value()) << "still running 10 s after the signal";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal instead of closing";
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    std::string log = ReadText(dir / "tumbo.log");
    EXPECT_NE(log.find("Window closed (stop signal)"), std::string::npos) << log;
  }
}

// A child saves both stores over and over (as the app does after each change) with the stop
// signals taken as in the app; SIGTERM arrives at various moments, mostly in the middle of a
// save. The child finishes the save it is in and exits 0; both files then load in full.
TEST(RunCommand, SigtermDuringASaveLeavesBothStoresLoadable) {
  constexpr int kRules = 24;  // one for every zone and dice count: a second would be skipped on load
  constexpr int kSets = 60;
  for (int delayMs : {0, 3, 7, 15, 30, 60}) {
    SCOPED_TRACE("SIGTERM after " + std::to_string(delayMs) + " ms");
    testing::TempDir dir;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      DataDir::Set(dir.Path());
      auto stop = StopSignals::Install([] {});
      if (!stop) _exit(3);
      std::vector<RulePtr> rules;
      for (int i = 0; i < kRules; ++i) {
        const int dice = 1 + i / 4;
        rules.push_back(testing::MakeSumRule(RuleClass::SumRule, Rule::Sum, 3 * dice, dice, kAllTriggers[i % 4]));
      }
      auto color = std::make_shared<SerializableColor>();
      std::vector<DiceSetPtr> sets;
      for (int i = 0; i < kSets; ++i) sets.push_back(testing::MakeDiceSet(false, {color}));
      while (!(*stop)->Requested()) {
        if (!RuleRepository().SaveAll(rules) || !DiceSetRepository().SaveAll(sets)) _exit(5);
      }
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    auto status = WaitExit(pid, 10.0);
    ASSERT_TRUE(status.has_value());
    DataDir::Set(dir.Path());
    auto rules = RuleRepository().LoadAll(LoadMode::ReadOnly);
    auto sets = DiceSetRepository().LoadAll(LoadMode::ReadOnly);
    ASSERT_TRUE(rules) << rules.Error();
    ASSERT_TRUE(sets) << sets.Error();
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) {
      // Stopped after the handler was in place: whole saves or none, never a partial one.
      EXPECT_TRUE(rules->items.empty() || rules->items.size() == static_cast<std::size_t>(kRules));
      EXPECT_TRUE(sets->items.empty() || sets->items.size() == static_cast<std::size_t>(kSets));
    } else {
      // Only a signal before the handler was installed may end the child by default action.
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM && delayMs == 0) << "status " << *status;
    }
  }
}

}  // namespace
}  // namespace tumbo
