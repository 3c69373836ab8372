// The bounded GET against a server on 127.0.0.1: documents, statuses, redirects, the time and size
// limits (the message names the limit that ended the request), refused connections, a cancelled
// transfer and addresses it must not fetch. Time limits are checked by what the client says ended
// the request; the wall clock only catches a request that never ends, with a loaded machine's margin.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/HttpGet.h"
#include "support/LoopbackServer.h"

namespace tumbo {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

HttpGetLimits Short() { return {.connectTimeout = 500ms, .totalTimeout = 800ms, .maxBodyBytes = 1u << 20}; }
// Far beyond any limit here: only a request that never ends runs into it.
constexpr auto kNeverEnds = 30s;

TEST(HttpGet, FetchesTheBodyWhole) {
  testing::LoopbackServer server;
  const std::string doc = "{\"a\": 1}\n" + std::string(100000, 'x');
  server.Serve(doc);
  auto body = HttpGet(server.Url("/doc"), Short());
  ASSERT_TRUE(body) << body.Error();
  EXPECT_EQ(*body, doc);
  EXPECT_EQ(server.requests, 1);
}

TEST(HttpGet, FailuresNameTheAddressAndTheLimitThatEndedThem) {
  testing::LoopbackServer server;
  testing::StalledListener stalled;
  struct Case {
    std::string url;
    const char* mustMention;
  } cases[] = {
      {server.Url("/status/503"), "HTTP status 503"},
      {server.Url("/missing"), "HTTP status 404"},
      {server.Url("/slow"), "no complete answer within the total limit of 800 ms"},
      {stalled.Url(), "no connection within the connect limit of 500 ms"},
      {server.Url("/redirect"), "HTTP status 302 (a redirect"},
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
    EXPECT_LT(took, kNeverEnds) << c.url;
  }
}

TEST(HttpGet, OnlyHttpAndHttpsAddressesAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/doc", "", "http:/x", "gopher://a"}) {
    auto body = HttpGet(url, Short());
    ASSERT_FALSE(body) << url;
    EXPECT_NE(body.Error().find("only http:// and https://"), std::string::npos) << body.Error();
  }
}

TEST(HttpGet, ARedirectIsAFailureAndItsTargetIsNeverFetched) {
  // Also a redirect to another scheme: nothing is read from where it points.
  httplib::Server server;
  int moved = 0;
  server.Get("/moved", [&](const httplib::Request&, httplib::Response& res) {
    ++moved;
    res.set_redirect("file:///etc/passwd");
    res.set_content("{\"is_request_in_eea_or_unknown\": false}", "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto body = HttpGet("http://127.0.0.1:" + std::to_string(port) + "/moved", Short());
  server.stop();
  thread.join();
  ASSERT_FALSE(body);
  EXPECT_NE(body.Error().find("HTTP status 302"), std::string::npos) << body.Error();
  EXPECT_EQ(moved, 1);
}

TEST(HttpGet, ACancelledTransferEndsBeforeItsLimit) {
  testing::LoopbackServer server;
  std::atomic<bool> cancel{false};
  HttpGetLimits patient = Short();
  patient.totalTimeout = 10min;  // only the cancel can end it
  Result<std::string> body = Failure{"not run"};
  std::thread request([&] { body = HttpGet(server.Url("/slow"), patient, &cancel); });
  server.WaitForRequests(1);  // the transfer is under way
  cancel = true;
  request.join();
  ASSERT_FALSE(body);
  EXPECT_NE(body.Error().find("stopped before an answer came"), std::string::npos) << body.Error();
}

}  // namespace
}  // namespace tumbo
