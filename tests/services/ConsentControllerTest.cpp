// The consent choice and the region check, the check served from 127.0.0.1: what each document
// answers, every failure counting as consent required, one request per process, the bounded log
// of the body, and that the first asker never waits.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "services/ConsentController.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace tumbo {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr HttpGetLimits kLimits{.connectTimeout = 500ms, .totalTimeout = 800ms, .maxBodyBytes = 1u << 20};

class ConsentControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _savedLimits = ConsentController::RegionCheckLimits();
    ConsentController::SetRegionCheckLimits(kLimits);
    ConsentController::ResetRegionCheck();
  }
  void TearDown() override {
    ConsentController::ResetRegionCheck();
    ConsentController::SetRegionCheckLimits(_savedLimits);
  }
  static void UseEndpoint(const std::string& url) {
    Settings s = Settings::Current();
    s.consentEndpoint = url;
    Settings::Install(s);
  }

  testing::TestEnvironment env;
  testing::LoopbackServer server;

 private:
  HttpGetLimits _savedLimits;
};

TEST(ConsentDocument, OnlyTheExactKeyFollowedByFalseAnswersFalse) {
  struct Case {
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
      {std::string("\x00\xff\x89PNG garbage", 15), true},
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
    ConsentController::ResetRegionCheck();
    server.Serve(c.document);
    EXPECT_EQ(ConsentController::IsGdprApplicable(), c.applicable) << c.document;
  }
}

TEST_F(ConsentControllerTest, EveryFailureIsLoggedAndCountsAsRequiredWithinTheLimit) {
  struct Case {
    std::string url;
    const char* logged;
  } cases[] = {
      {server.Url("/slow"), "no complete answer within 800 ms"},
      {server.Url("/huge"), "larger than 1048576 bytes"},
      {testing::LoopbackServer::RefusingUrl(), "Consent region check failed: GET 'http://127.0.0.1:"},
      {server.Url("/status/503"), "HTTP status 503"},
  };
  for (const Case& c : cases) {
    ConsentController::ResetRegionCheck();
    UseEndpoint(c.url);
    LogCapture log;
    const auto start = Clock::now();
    EXPECT_TRUE(ConsentController::IsGdprApplicable()) << c.url;
    EXPECT_LT(Clock::now() - start, kLimits.totalTimeout + 1s) << c.url;
    EXPECT_TRUE(log.HasSubstring(c.logged)) << c.url;
    EXPECT_TRUE(log.HasSubstring("consent counts as required")) << c.url;
  }
}

TEST_F(ConsentControllerTest, TheDocumentIsFetchedOncePerProcessEvenWhenTheCheckFailed) {
  UseEndpoint(server.Url("/status/503"));
  EXPECT_TRUE(ConsentController::IsGdprApplicable());
  server.Serve(R"({"is_request_in_eea_or_unknown": false})");
  UseEndpoint(server.Url("/doc"));  // a later change of endpoint does not ask again
  EXPECT_TRUE(ConsentController::IsGdprApplicable());
  ConsentController::StartRegionCheck();
  EXPECT_EQ(ConsentController::RegionAnswer(), true);
  EXPECT_EQ(server.requests, 1);
}

TEST_F(ConsentControllerTest, WithoutAnEndpointNoRequestIsMadeAndConsentIsRequired) {
  ASSERT_EQ(Settings::Current().consentEndpoint, "");
  LogCapture log;
  EXPECT_TRUE(ConsentController::IsGdprApplicable());
  EXPECT_TRUE(log.HasSubstring("no endpoint is set"));
  EXPECT_EQ(server.requests, 0);
}

TEST_F(ConsentControllerTest, TheLogKeepsTheFirstTwoKilobytesOfTheBody) {
  const std::string head = R"({"is_request_in_eea_or_unknown": false, "pad": ")";
  std::string doc = head + std::string(ConsentController::kLoggedBodyBytes - head.size(), 'a') +
                    std::string(10000, 'Z') + "\"}";
  server.Serve(doc);
  UseEndpoint(server.Url("/doc"));
  LogCapture log;
  EXPECT_FALSE(ConsentController::IsGdprApplicable());
  bool found = false;
  for (const std::string& line : log.Lines()) {
    if (line.find("Consent region check: " + std::to_string(doc.size()) + " bytes") == std::string::npos) continue;
    found = true;
    EXPECT_NE(line.find(head), std::string::npos);
    EXPECT_EQ(line.find('Z'), std::string::npos) << "nothing past the first 2 KB is logged";
    EXPECT_NE(line.find("(10002 more bytes not logged)"), std::string::npos) << line.substr(line.size() - 60);
    EXPECT_LT(line.size(), ConsentController::kLoggedBodyBytes + 200);
  }
  EXPECT_TRUE(found);
}

TEST_F(ConsentControllerTest, TheFirstAskerDoesNotWaitAndLaterAskersHearTheAnswer) {
  UseEndpoint(server.Url("/slow"));
  const auto start = Clock::now();
  ConsentController::StartRegionCheck();
  EXPECT_EQ(ConsentController::RegionAnswer(), std::nullopt);
  EXPECT_TRUE(ConsentController::NonPersonalizedAdsRequired()) << "while the check runs, consent counts as required";
  EXPECT_LT(Clock::now() - start, 200ms) << "starting the check returns at once";

  std::atomic<bool> called{false};
  std::atomic<bool> heard{false};
  std::atomic<bool> onCallerThread{true};
  const auto caller = std::this_thread::get_id();
  ConsentController::WhenGdprApplicableKnown([&](bool applicable) {
    onCallerThread = std::this_thread::get_id() == caller;
    heard = applicable;
    called = true;
  });
  EXPECT_TRUE(ConsentController::IsGdprApplicable());  // waits for the time limit
  EXPECT_LT(Clock::now() - start, kLimits.totalTimeout + 1s);
  for (int i = 0; i < 100 && !called; ++i) std::this_thread::sleep_for(10ms);  // delivered just after
  ASSERT_TRUE(called);
  EXPECT_TRUE(heard);
  EXPECT_FALSE(onCallerThread) << "an answer still to come is delivered on the check's thread";

  bool now = false;
  ConsentController::WhenGdprApplicableKnown([&](bool applicable) { now = applicable; });
  EXPECT_TRUE(now) << "a known answer is delivered at once";
}

TEST_F(ConsentControllerTest, TheChoiceIsStoredUnderGdprAndEverySetRaisesTheEvent) {
  EXPECT_EQ(ConsentController::GetConsentState(), ConsentState::Unknown);
  std::vector<ConsentState> heard;
  ListenerId id = ConsentController::OnConsentStateChangedListener.Add([&](ConsentState s) { heard.push_back(s); });
  ConsentController::SetConsentState(ConsentState::NonPersonalized);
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
  ASSERT_FALSE(ConsentController::IsGdprApplicable());
  for (ConsentState s : {ConsentState::Unknown, ConsentState::NonPersonalized, ConsentState::Personalized}) {
    ConsentController::SetConsentState(s);
    EXPECT_FALSE(ConsentController::NonPersonalizedAdsRequired()) << static_cast<int>(s);
  }
  ConsentController::ResetRegionCheck();
  server.Serve(R"({"is_request_in_eea_or_unknown": true})");
  ASSERT_TRUE(ConsentController::IsGdprApplicable());
  const std::pair<ConsentState, bool> required[] = {
      {ConsentState::Unknown, true}, {ConsentState::NonPersonalized, true}, {ConsentState::Personalized, false}};
  for (auto [s, npa] : required) {
    ConsentController::SetConsentState(s);
    EXPECT_EQ(ConsentController::NonPersonalizedAdsRequired(), npa) << static_cast<int>(s);
  }
}

}  // namespace
}  // namespace tumbo
