#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace tumbo {
namespace {

struct Result {
  int code;
  std::string output;  // stdout and stderr together
};

Result RunTumbo(const std::string& args) {
  std::string cmd = std::string(TUMBO_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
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
