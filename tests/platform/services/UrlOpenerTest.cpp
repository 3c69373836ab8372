// Which addresses are opened, and that the system opener starts xdg-open with the address as one
// argument that no shell reads (a stand-in xdg-open on PATH records what it was given).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/services/UrlOpener.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

class UrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opener = std::make_unique<RecordingUrlOpener>();
    recorded = opener.get();
    Urls::Install(std::move(opener));
  }
  void TearDown() override { Urls::Install(nullptr); }
  RecordingUrlOpener* recorded = nullptr;
};

TEST_F(UrlsTest, OnlyWebAndMailAddressesReachTheOpener) {
  const char* opened[] = {"https://tumbo.app/privacy", "http://127.0.0.1:8080/x?y=1", "HTTPS://EXAMPLE.ORG/",
                          "mailto:hello@tumbo.app?subject=%5BTUMBO%5D%3A"};
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "tumbo.app/privacy",
                           "", "https://", "mailto:", "https://a.example/ x", "https://a.example/\n--help",
                           "-https://a.example/", "smb://host/share", "data:text/html,hi",
                           // A mail link carries one address and at most a subject: no more
                           // recipients, no attachments or other header fields.
                           "mailto:?subject=x", "mailto:a@b.c,boss@b.c", "mailto:a@b.c;x@y.z",
                           "mailto:a@b.c?attach=/etc/passwd", "mailto:a@b.c?subject=x&attach=/etc/passwd",
                           "mailto:a@b.c?subject=x?cc=y@z", "mailto:a@b.c&bcc=y@z", "mailto:nobody"};
  for (const char* url : opened) EXPECT_TRUE(Urls::Open(url)) << url;
  for (const char* url : refused) {
    Status status = Urls::Open(url);
    ASSERT_FALSE(status) << url;
    EXPECT_NE(status.Error().find("only http://, https:// and mailto:"), std::string::npos) << status.Error();
  }
  EXPECT_EQ(recorded->Opened(), std::vector<std::string>(std::begin(opened), std::end(opened)));
}

TEST(SystemUrlOpener, StartsXdgOpenWithTheAddressAsItsOnlyArgument) {
  testing::TempDir dir;
  const auto log = dir / "args.txt";
  const auto script = dir / "xdg-open";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << log.string() << ".part'\nmv '"
                        << log.string() << ".part' '" << log.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (dir.Path().string() + ":" + saved).c_str(), 1);

  // Shell syntax in the address stays text: no command runs, no file appears.
  const std::string url = "https://a.example/?q=$(touch${IFS}" + (dir / "pwned").string() + ");`id`&x=1|y";
  Urls::Install(nullptr);
  Status status = Urls::Open(url);
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(status) << status.Error();

  // The opener runs detached from us; its file appears whole (renamed into place), however
  // late. One that never runs ends in the test's time-out.
  while (!std::filesystem::exists(log)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  const std::string args = text.str();
  EXPECT_EQ(args, "1|" + url + "|");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

}  // namespace
}  // namespace tumbo
