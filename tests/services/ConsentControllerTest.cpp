// The consent choice and the region check, the check served from 127.0.0.1: what each document
// answers, every failure (a redirect included) counting as consent required, one request per
// process, the bounded log of the body, that no asker on the main thread ever waits, and that a
// stalled check is stopped and joined at once.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "services/ConsentController.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace tumbo {
namespace {

using namespace std::chrono_literals;

// The failure texts expected below carry these numbers: 800 ms for the stalled answer and 1u << 20
// = 1048576 bytes for the oversized one. A change here has to be made there too.
constexpr HttpGetLimits kLimits{.connectTimeout = 500ms, .totalTimeout = 800ms, .maxBodyBytes = 1u << 20};

// The region check and its limits are static state that outlives a test, so the fixture resets the
// check on both sides of a test and puts the saved limits back. Without this, an answer found by
// one test would be given to the next.
class ConsentControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _savedLimits = ConsentController::RegionCheckLimits();
    ConsentController::SetRegionCheckLimits(kLimits);
    ConsentController::ResetRegionCheck();
  }
  // gtest calls this before it destroys the fixture's members, so the server and the environment
  // still exist while the check is reset.
  void TearDown() override {
    ConsentController::ResetRegionCheck();
    ConsentController::SetRegionCheckLimits(_savedLimits);
  }
  // Copies the current settings, changes the endpoint and installs the whole copy, so the other
  // settings keep their values.
  static void UseEndpoint(const std::string& url) {
    Settings s = Settings::Current();
    s.consentEndpoint = url;
    Settings::Install(s);
  }

  // Declared before the server, so it is built first and destroyed last.
  testing::TestEnvironment env;
  testing::LoopbackServer server;

 private:
  HttpGetLimits _savedLimits;
};

// The answer is false only where the key, its closing quote and the colon stand together and the
// bare word false follows, with blanks, tabs or line breaks allowed between. Everything else means
// consent is required, including a document that ends right after the colon.
TEST(ConsentDocument, OnlyTheExactKeyFollowedByFalseAnswersFalse) {
  struct Case {
    // A std::string and not a C string, so that a document may hold a zero byte. The garbage case
    // passes its length, 3 + 11 = 14, because a plain literal would end at its leading zero and
    // become a second empty document.
    std::string document;
    bool applicable;
  } cases[] = {
      {R"({"is_request_in_eea_or_unknown": false})", false},
      {R"({"is_request_in_eea_or_unknown":false,"x":1})", false},
      {"{\"is_request_in_eea_or_unknown\":\n\t false}", false},
      {R"({"is_request_in_eea_or_unknown": true})", true},
      {R"({"other": false})", true},
      {R"({"is_request_in_eea_or_unknown":)", true},
      {"{\"is_request_in_eea_or_unknown\":   \n", true},
      {R"({"is_request_in_eea_or_unknown" : false})", true},  // the key is searched as it stands
      {R"({"is_request_in_eea_or_unknown": "false"})", true},
      {R"({"is_request_in_eea_or_unknown": null})", true},
      {"", true},
      {std::string("\x00\xff\x89PNG garbage", 14), true},
      // The first occurrence decides.
      {R"({"is_request_in_eea_or_unknown": true, "is_request_in_eea_or_unknown": false})", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConsentController::ParseGdprApplicable(c.document), c.applicable) << c.document;
}

TEST_F(ConsentControllerTest, TheServedDocumentGivesTheAnswer) {
  struct Case {
    std::string document;
    bool applicable;
  } cases[] = {
      {R"({"publisherVendorsVersion":1, "is_request_in_eea_or_unknown": false, "vendors":[]})", false},
      {R"({"is_request_in_eea_or_unknown": true})", true},
      {R"({"vendors": []})", true},
      {R"({"is_request_in_eea_or_unknown":)", true},
      {"<html>502 Bad Gateway</html>\x01\x02", true},
  };
  UseEndpoint(server.Url("/doc"));
  for (const Case& c : cases) {
    // The check asks once and keeps its answer, so without a reset the first case's false would be
    // returned for the remaining documents as well.
    ConsentController::ResetRegionCheck();
    server.Serve(c.document);
    // No StartRegionCheck comes first: the wait has to lead to an answer by itself.
    EXPECT_EQ(ConsentController::WaitForGdprApplicable(), c.applicable) << c.document;
  }
}

// The answer is true in all five cases, so it cannot tell them apart. The logged text shows that
// the check failed for the intended reason and not, say, because the server was unreachable.
TEST_F(ConsentControllerTest, EveryFailureIsLoggedAndCountsAsRequired) {
  struct Case {
    std::string url;
    const char* logged;
  } cases[] = {
      {server.Url("/slow"), "no complete answer within the total limit of 800 ms"},
      {server.Url("/huge"), "larger than 1048576 bytes"},
      {server.Url("/redirect"), "HTTP status 302 (a redirect"},
      {testing::LoopbackServer::RefusingUrl(), "Consent region check failed: GET 'http://127.0.0.1:"},
      {server.Url("/status/503"), "HTTP status 503"},
  };
  for (const Case& c : cases) {
    ConsentController::ResetRegionCheck();
    UseEndpoint(c.url);
    // Created anew for each case, so a line logged by an earlier case cannot satisfy this one.
    LogCapture log;
    EXPECT_TRUE(ConsentController::WaitForGdprApplicable()) << c.url;
    EXPECT_TRUE(log.HasSubstring(c.logged)) << c.url;
    EXPECT_TRUE(log.HasSubstring("consent counts as required")) << c.url;
  }
}

TEST_F(ConsentControllerTest, TheDocumentIsFetchedOncePerProcessEvenWhenTheCheckFailed) {
  UseEndpoint(server.Url("/status/503"));
  EXPECT_TRUE(ConsentController::WaitForGdprApplicable());
  // From here on the server would answer false. A result that stays true, with a request count of
  // 1, shows that the failed check was remembered and not repeated.
  server.Serve(R"({"is_request_in_eea_or_unknown": false})");
  UseEndpoint(server.Url("/doc"));  // a later change of endpoint does not ask again
  EXPECT_TRUE(ConsentController::WaitForGdprApplicable());
  ConsentController::StartRegionCheck();
  // The answer is an optional, so this also rules out "not known yet".
  EXPECT_EQ(ConsentController::RegionAnswer(), true);
  EXPECT_EQ(server.requests, 1);
}

TEST_F(ConsentControllerTest, WithoutAnEndpointNoRequestIsMadeAndConsentIsRequired) {
  ASSERT_EQ(Settings::Current().consentEndpoint, "");
  LogCapture log;
  EXPECT_TRUE(ConsentController::WaitForGdprApplicable());
  EXPECT_TRUE(log.HasSubstring("no endpoint is set"));
  EXPECT_EQ(server.requests, 0);
}

TEST_F(ConsentControllerTest, TheLogKeepsTheFirstTwoKilobytesOfTheBody) {
  const std::string head = R"({"is_request_in_eea_or_unknown": false, "pad": ")";
  // The head and the run of 'a' together fill exactly kLoggedBodyBytes. What lies past that limit
  // is 10000 'Z' plus the closing quote and brace, which gives the 10002 unlogged bytes expected
  // below.
  std::string doc = head + std::string(ConsentController::kLoggedBodyBytes - head.size(), 'a') +
                    std::string(10000, 'Z') + "\"}";
  server.Serve(doc);
  UseEndpoint(server.Url("/doc"));
  LogCapture log;
  EXPECT_FALSE(ConsentController::WaitForGdprApplicable());
  // Without this flag the test would pass when no line matched, since the loop would then check
  // nothing.
  bool found = false;
  for (const std::string& line : log.Lines()) {
    // The line is recognised by the size of the whole body, not of the part that is logged.
    if (line.find("Consent region check: " + std::to_string(doc.size()) + " bytes") == std::string::npos) continue;
    found = true;
    EXPECT_NE(line.find(head), std::string::npos);
    EXPECT_EQ(line.find('Z'), std::string::npos) << "nothing past the first 2 KB is logged";
    EXPECT_NE(line.find("(10002 more bytes not logged)"), std::string::npos) << line.substr(line.size() - 60);
    // The 200 bytes leave room for the text around the logged part of the body.
    EXPECT_LT(line.size(), ConsentController::kLoggedBodyBytes + 200);
  }
  EXPECT_TRUE(found);
}

TEST_F(ConsentControllerTest, NoAskerWaitsAndALateAnswerIsDeliveredOnTheChecksThread) {
  server.Serve(R"({"is_request_in_eea_or_unknown": false})");
  UseEndpoint(server.Url("/late"));
  ConsentController::StartRegionCheck();
  // Makes sure that the questions below are asked while a request is really pending, and not
  // before the check's thread has sent it.
  server.WaitForRequests(1);  // the request is at the server, which holds the answer back
  // Every main-thread question answers at once, as "required", while the answer is out.
  EXPECT_EQ(ConsentController::RegionAnswer(), std::nullopt);
  EXPECT_TRUE(ConsentController::IsGdprApplicable());
  EXPECT_TRUE(ConsentController::NonPersonalizedAdsRequired()) << "while the check runs, consent counts as required";

  // The callback runs on the check's thread, so what it writes is guarded by this mutex and
  // announced through the condition variable.
  std::mutex mutex;
  std::condition_variable heardIt;
  std::optional<bool> heard;
  std::thread::id heardOn;
  ConsentController::WhenGdprApplicableKnown([&](bool applicable) {
    std::lock_guard lock(mutex);
    heard = applicable;
    heardOn = std::this_thread::get_id();
    heardIt.notify_all();
  });
  EXPECT_EQ(heard, std::nullopt) << "nothing is delivered before the answer";
  server.ReleaseLate();
  {
    std::unique_lock lock(mutex);
    // The predicate covers an answer delivered before the wait begins: its notification would be
    // missed, but heard already holds a value.
    heardIt.wait(lock, [&] { return heard.has_value(); });
  }
  EXPECT_EQ(heard, false);
  EXPECT_NE(heardOn, std::this_thread::get_id()) << "an answer still to come is delivered on the check's thread";
  EXPECT_FALSE(ConsentController::IsGdprApplicable());

  // Starts as the opposite of the expected answer, so it turns false only if the callback has run
  // before the call returns. That is also why no lock is needed here.
  bool now = true;
  ConsentController::WhenGdprApplicableKnown([&](bool applicable) { now = applicable; });
  EXPECT_FALSE(now) << "a known answer is delivered at once";
  EXPECT_EQ(server.requests, 1);
}

TEST_F(ConsentControllerTest, StoppingEndsAStalledCheckAndNothingIsAskedAgain) {
  // The time limit is far off: only the stop can end the transfer before the join.
  ConsentController::SetRegionCheckLimits({.connectTimeout = 10min, .totalTimeout = 10min, .maxBodyBytes = 1u << 20});
  UseEndpoint(server.Url("/slow"));
  LogCapture log;
  ConsentController::StartRegionCheck();
  server.WaitForRequests(1);
  ConsentController::StopRegionCheck();  // returns once the thread is joined
  EXPECT_TRUE(log.HasSubstring("stopped before an answer came")) << "the check's thread has ended";
  EXPECT_TRUE(ConsentController::IsGdprApplicable());
  EXPECT_TRUE(ConsentController::WaitForGdprApplicable()) << "a stopped check answers at once";
  // A stopped check counts as done: starting it again must not send a second request, as the count
  // below shows.
  ConsentController::StartRegionCheck();
  EXPECT_EQ(server.requests, 1);
}

TEST_F(ConsentControllerTest, TheChoiceIsStoredUnderGdprAndEverySetRaisesTheEvent) {
  EXPECT_EQ(ConsentController::GetConsentState(), ConsentState::Unknown);
  // The listener holds a reference to this local while the event itself is static, hence the
  // Remove further down, before the vector goes out of scope.
  std::vector<ConsentState> heard;
  ListenerId id = ConsentController::OnConsentStateChangedListener.Add([&](ConsentState s) { heard.push_back(s); });
  ConsentController::SetConsentState(ConsentState::NonPersonalized);
  // The default of -1 is the value of no state used here, so a missing key cannot pass for a
  // stored choice. NonPersonalized is stored as 1 and Personalized as 2.
  EXPECT_EQ(Prefs::GetInt("GDPR", -1), 1);
  EXPECT_EQ(heard, std::vector<ConsentState>{ConsentState::NonPersonalized});
  ConsentController::SetConsentState(ConsentState::NonPersonalized);
  ConsentController::SetConsentState(ConsentState::Personalized);
  EXPECT_EQ(Prefs::GetInt("GDPR", -1), 2);
  EXPECT_EQ(heard.size(), 3u) << "also raised when the value did not change";
  ConsentController::OnConsentStateChangedListener.Remove(id);

  Prefs::SetInt("GDPR", 7);
  EXPECT_EQ(ConsentController::GetConsentState(), ConsentState::Unknown) << "a stored value of no state";
}

TEST_F(ConsentControllerTest, NonPersonalizedAdsAreAskedForUnlessChosenOrNotRequired) {
  server.Serve(R"({"is_request_in_eea_or_unknown": false})");
  UseEndpoint(server.Url("/doc"));
  ASSERT_FALSE(ConsentController::WaitForGdprApplicable());
  // Where consent is not required, the stored choice has no influence: the result is false for all
  // three states.
  for (ConsentState s : {ConsentState::Unknown, ConsentState::NonPersonalized, ConsentState::Personalized}) {
    ConsentController::SetConsentState(s);
    EXPECT_FALSE(ConsentController::NonPersonalizedAdsRequired()) << static_cast<int>(s);
  }
  // Drops the known false, so that the second document is fetched and the same three states can be
  // tried where consent is required.
  ConsentController::ResetRegionCheck();
  server.Serve(R"({"is_request_in_eea_or_unknown": true})");
  ASSERT_TRUE(ConsentController::WaitForGdprApplicable());
  const std::pair<ConsentState, bool> required[] = {
      {ConsentState::Unknown, true}, {ConsentState::NonPersonalized, true}, {ConsentState::Personalized, false}};
  for (auto [s, npa] : required) {
    ConsentController::SetConsentState(s);
    EXPECT_EQ(ConsentController::NonPersonalizedAdsRequired(), npa) << static_cast<int>(s);
  }
}

}  // namespace
}  // namespace tumbo
