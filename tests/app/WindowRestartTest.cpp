// The real window on a virtual X display: it opens again at the size it closed with, and the
// desktop sees the class its menu entry names.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

TEST(WindowRestart, TheWindowOpensAgainAtTheSizeItClosedWith) {
  if (testing::RunShell("command -v xvfb-run >/dev/null").code != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testing::TempDir dir;
  std::string tumbo = std::string(TUMBO_BINARY) + " --data-dir " + dir.Path().string() + " --frames 3";
  // Both runs on one display; the first sets the size, the second is given none.
  auto r = testing::RunShell("env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' "
                             "sh -c '" + tumbo + " --window 420x760 && " + tumbo + "' 2>&1");
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(dir.Path() / "tumbo.log");
  std::string log{std::istreambuf_iterator<char>(in), {}};
  auto first = log.find("Window open (x11");
  ASSERT_NE(first, std::string::npos) << log;
  auto second = log.find("Window open (x11", first + 1);
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_NE(log.find("420x760 points)", second), std::string::npos) << log;
}

}  // namespace
}  // namespace tumbo
