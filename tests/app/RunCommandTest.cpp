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
#include "support/LoopbackServer.h"
#include "support/ReadyPipe.h"
#include "support/RecordFixtures.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

extern char** environ;

namespace tumbo {
namespace {

// Seconds a process may take to end after a stop signal on a loaded machine; only a process
// that never ends runs into it.
constexpr double kExitMargin = 60.0;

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
    auto r = testing::RunShell(c.env + " timeout 120 " + TUMBO_BINARY + " --data-dir " + dir.Path().string());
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
    // The loop sleeps (it logs so just before its first wait), and the signal must wake it.
    // However slow the machine, the line comes; a child that ends first fails here.
    while (ReadText(dir / "tumbo.log").find("Window idle") == std::string::npos) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the app ended before it was idle:\n"
                                                    << ReadText(dir / "tumbo.log");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(kill(pid, sig), 0);
    auto status = WaitExit(pid, kExitMargin);
    ASSERT_TRUE(status.has_value()) << "still running " << kExitMargin << " s after the signal";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal instead of closing";
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    std::string log = ReadText(dir / "tumbo.log");
    EXPECT_NE(log.find("Window closed (stop signal)"), std::string::npos) << log;
  }
}

// A child saves both stores over and over (as the app does after each change) with the stop
// signals taken as in the app; SIGTERM arrives once the handler is in place and a given number of
// saves has finished, so mostly in the middle of the next save. The child finishes the save it is
// in and exits 0; both files then load in full.
TEST(RunCommand, SigtermDuringASaveLeavesBothStoresLoadable) {
  constexpr int kRules = 24;  // one for every zone and dice count: a second would be skipped on load
  constexpr int kSets = 60;
  for (int savesBefore : {0, 1, 2, 5, 12}) {
    SCOPED_TRACE("SIGTERM after " + std::to_string(savesBefore) + " saves");
    testing::TempDir dir;
    // The child tells when its handler is in place, then after each save.
    testing::ReadyPipe ready;
    ASSERT_TRUE(ready.Ok());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      DataDir::Set(dir.Path());
      auto stop = StopSignals::Install([] {});
      if (!stop) _exit(3);
      ready.Tell();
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
        ready.Tell();
      }
      _exit(0);
    }
    ASSERT_TRUE(ready.Await(1 + savesBefore)) << "the child ended early";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    auto status = WaitExit(pid, kExitMargin);
    ASSERT_TRUE(status.has_value());
    DataDir::Set(dir.Path());
    auto rules = RuleRepository().LoadAll(LoadMode::ReadOnly);
    auto sets = DiceSetRepository().LoadAll(LoadMode::ReadOnly);
    ASSERT_TRUE(rules) << rules.Error();
    ASSERT_TRUE(sets) << sets.Error();
    ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    // Whole saves or none, never a partial one.
    EXPECT_TRUE(rules->items.empty() || rules->items.size() == static_cast<std::size_t>(kRules));
    EXPECT_TRUE(sets->items.empty() || sets->items.size() == static_cast<std::size_t>(kSets));
    if (savesBefore > 0) {
      EXPECT_EQ(rules->items.size(), static_cast<std::size_t>(kRules));
      EXPECT_EQ(sets->items.size(), static_cast<std::size_t>(kSets));
    }
  }
}

// The consent region check runs on a thread of its own; a run that ends while its TLS handshake
// stalls must stop and join it before the process's exit handlers tear the TLS library down.
// Twenty short runs, every one ending mid-handshake, all exit 0 (a crash at exit is 139).
TEST(RunCommand, ShortRunsWithAStalledHttpsEndpointExitCleanly) {
  testing::TempDir dir;
  testing::StalledListener server(/*connects=*/true);
  const auto config = dir / "tumbo.toml";
  std::ofstream(config) << "[ads]\nconsent_endpoint = \"" << server.Url("https") << "\"\n";
  const auto script = dir / "nothing.txt";
  std::ofstream(script) << "# the scene is built, the check starts, the run ends\n";
  int crashed = 0;
  for (int run = 0; run < 20; ++run) {
    auto r = testing::RunShell(std::string(TUMBO_BINARY) + " drive " + script.string() + " --config " + config.string() +
                               " --data-dir " + (dir / "data").string() + " 2>&1");
    EXPECT_EQ(r.code, 0) << "run " << run << ":\n" << r.output;
    crashed += r.code != 0 ? 1 : 0;
  }
  EXPECT_EQ(crashed, 0) << "of 20 runs";
}

// A picture is not a use of the app: `tumbo screenshot` builds the whole scene, interface
// included, yet asks the consent endpoint nothing.
TEST(ScreenshotCommand, AsksTheConsentEndpointNothing) {
  testing::TempDir dir;
  testing::LoopbackServer server;
  server.Serve(R"({"is_request_in_eea_or_unknown": false})");
  const auto config = dir / "tumbo.toml";
  std::ofstream(config) << "[ads]\nconsent_endpoint = \"" << server.Url("/doc") << "\"\n";
  auto r = testing::RunShell(std::string(TUMBO_BINARY) + " screenshot " + (dir / "shot.png").string() +
                             " --size 180x320 --config " + config.string() + " --data-dir " + (dir / "data").string() +
                             " 2>&1");
  if (r.code != 0 && r.output.find("offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen GL: " << r.output;
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(server.requests, 0);
}

}  // namespace
}  // namespace tumbo
