// The bounded GET against a server on 127.0.0.1: documents, statuses, the time and size limits,
// refused connections and addresses it must not fetch. Each case ends within its limit plus a second.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/net/HttpGet.h"
#include "support/LoopbackServer.h"

namespace tumbo {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

HttpGetLimits Short() { return {.connectTimeout = 500ms, .totalTimeout = 800ms, .maxBodyBytes = 1u << 20}; }

TEST(HttpGet, FetchesTheBodyWhole) {
  testing::LoopbackServer server;
  const std::string doc = "{\"a\": 1}\n" + std::string(100000, 'x');
  server.Serve(doc);
  auto body = HttpGet(server.Url("/doc"), Short());
  ASSERT_TRUE(body) << body.Error();
  EXPECT_EQ(*body, doc);
  EXPECT_EQ(server.requests, 1);
}

TEST(HttpGet, FailuresNameTheAddressAndEndWithinTheLimit) {
  testing::LoopbackServer server;
  struct Case {
    std::string url;
    const char* mustMention;
  } cases[] = {
      {server.Url("/status/503"), "HTTP status 503"},
      {server.Url("/missing"), "HTTP status 404"},
      {server.Url("/slow"), "no complete answer within 800 ms"},
      {server.Url("/huge"), "larger than 1048576 bytes"},
      {testing::LoopbackServer::RefusingUrl(), "127.0.0.1"},
  };
  for (const Case& c : cases) {
    const auto start = Clock::now();
    auto body = HttpGet(c.url, Short());
    const auto took = Clock::now() - start;
    ASSERT_FALSE(body) << c.url;
    EXPECT_NE(body.Error().find(c.mustMention), std::string::npos) << body.Error();
    EXPECT_NE(body.Error().find(c.url.substr(0, 40)), std::string::npos) << body.Error();
    EXPECT_LT(took, Short().totalTimeout + 1s) << c.url;
  }
}

TEST(HttpGet, OnlyHttpAndHttpsAddressesAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/doc", "", "http:/x", "gopher://a"}) {
    auto body = HttpGet(url, Short());
    ASSERT_FALSE(body) << url;
    EXPECT_NE(body.Error().find("only http:// and https://"), std::string::npos) << body.Error();
  }
}

TEST(HttpGet, RedirectsAreNotFollowed) {
  // A 3xx is an answer of its own: its (empty) body, never the page it points at.
  httplib::Server server;
  server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto body = HttpGet("http://127.0.0.1:" + std::to_string(port) + "/moved", Short());
  server.stop();
  thread.join();
  ASSERT_TRUE(body) << body.Error();
  EXPECT_EQ(*body, "");
}

}  // namespace
}  // namespace tumbo
