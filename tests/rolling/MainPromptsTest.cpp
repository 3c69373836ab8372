// The rolling screen's prompts on the real app scene: the welcome popup of a first start and the
// consent question after its skip, the "Need a heads-up?" popup for a returning user, and the
// randomize offers at the end of rolls.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "services/Stats.h"
#include "platform/settings/Settings.h"
#include "support/AppRun.h"
#include "dialogs/ConsentPopup.h"
#include "rolling/MainPanel.h"
#include "randomize/RandomizePopup.h"
#include "onboarding/TutorialPopup.h"
#include "onboarding/TutorialController.h"
#include "services/ConsentController.h"
#include "support/LoopbackServer.h"

namespace tumbo {
namespace {

using namespace std::chrono_literals;
using testing::AppRun;

// The clock stands still unless a test advances it, so stored times can be compared with
// Stats::Now() for equality even after frames have run.
const auto kStart = std::chrono::sys_days{std::chrono::year{2026} / 5 / 4} + 10h;

// Runs the app, with its prompts, on an environment that outlives each run, so stored counters and
// analytics events carry over from one Start() to the next. Stats and ConsentController also keep
// process-wide state, which the fixture clears by hand.
class MainPrompts : public ::testing::Test {
 protected:
  MainPrompts() {
    Stats::ResetCaches();
    ConsentController::ResetRegionCheck();
  }
  // The app goes first, so that it's no longer running when the region check is reset.
  ~MainPrompts() override {
    run.reset();
    ConsentController::ResetRegionCheck();
  }
  /// A start of the app with its prompts; the earlier start, if any, ends first.
  AppRun& Start() {
    // Without this, the assignment below would build the new app while the old one was still
    // alive.
    run.reset();
    Stats::ResetCaches();  // a new process
    run = std::make_unique<AppRun>(testing::WithPrompts());
    return *run;
  }
  // Looked up afresh on each call, because every Start() replaces the scene; a reference kept from
  // an earlier run would dangle.
  TutorialPopup& Tutorial() { return run->scene.RequireComponent<TutorialPopup>(TutorialPopup::kObjectName); }
  ConsentPopup& Consent() { return run->scene.RequireComponent<ConsentPopup>(ConsentPopup::kObjectName); }
  RandomizePopup& Offer() { return run->scene.RequireComponent<RandomizePopup>("RandomizePopup"); }
  MainPanel& Main() { return *run->app.ui.mainPanel; }
  // The point lies near a corner of the screen, away from the dialog. At 60 frames a second the
  // wait runs 36 frames, in which a popup that accepts the tap can close.
  void TapOutside() {
    run->driver.TapAt({8, 8});
    run->driver.Wait(0.6f);
  }
  // Counts since the environment was made, not since the last Start(), so a test with several
  // starts has to compare against an earlier count.
  int Count(const std::string& name) {
    int n = 0;
    for (const auto& e : env.analytics->Events()) n += e.name == name ? 1 : 0;
    return n;
  }
  // A failed ASSERT here leaves only this helper, and the calling test goes on.
  void Roll() {
    ASSERT_TRUE(run->driver.Tap("RollButton"));
    // At most 1200 frames, or 20 seconds: a roll that never ends fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 60 * 20 && run->app.dice->IsRolling(); ++i) run->driver.Frame();
    ASSERT_FALSE(run->app.dice->IsRolling());
    run->driver.Wait(0.6f);
  }

  // Declared before the run, so it's destroyed after it and the app never outlives its
  // environment.
  testing::TestEnvironment env{{.width = 720, .height = 1280, .safeArea = {}, .seed = 5, .manualClockAt = kStart}};
  std::unique_ptr<AppRun> run;
};

TEST_F(MainPrompts, AFirstStartIsWelcomedAndOnlyItsButtonsAnswer) {
  Start();
  run->driver.Wait(0.6f);
  EXPECT_EQ(Stats::TimesOpened(), 1);
  ASSERT_TRUE(Stats::FirstOpen());
  EXPECT_EQ(*Stats::FirstOpen(), Stats::Now());
  ASSERT_TRUE(Stats::LastOpen());
  EXPECT_EQ(*Stats::LastOpen(), Stats::Now());
  ASSERT_TRUE(Tutorial().IsOpen());
  EXPECT_EQ(*run->driver.TextOf("TutorialPopup/Dialog/Content/Title"), TutorialPopup::kWelcomeText);
  EXPECT_EQ(Count("welcome_popup_opened"), 1);

  TapOutside();
  EXPECT_TRUE(Tutorial().IsOpen()) << "the welcome popup wants an answer";
  // The refused tap mustn't be reported as a close either.
  EXPECT_EQ(Count("tutorial_popup_closed_overlay"), 0);

  // No consent endpoint is set: consent counts as required, and the question is unanswered.
  ASSERT_TRUE(run->driver.Tap("TutorialPopup/Dialog/Content/SkipButton"));
  run->driver.Wait(0.6f);
  EXPECT_FALSE(Tutorial().IsOpen());
  EXPECT_EQ(Count("welcome_popup_closed_skip"), 1);
  EXPECT_TRUE(Consent().IsOpen());
  TapOutside();
  EXPECT_TRUE(Consent().IsOpen()) << "asked after the welcome, the consent question wants an answer too";
}

// The question needs both conditions: no stored answer, and a region that isn't known to be
// exempt. Only an explicit "false" from the endpoint counts as exempt.
TEST_F(MainPrompts, SkippingTheWelcomeAsksForConsentOnlyWhenUnansweredAndRequired) {
  struct Case {
    const char* name;
    std::optional<bool> requiredHere;  // none: no endpoint (counts as required)
    ConsentState stored;
    bool asked;
  } cases[] = {
      {"unanswered, no endpoint", std::nullopt, ConsentState::Unknown, true},
      {"unanswered, required", true, ConsentState::Unknown, true},
      {"unanswered, not required", false, ConsentState::Unknown, false},
      {"answered, required", true, ConsentState::NonPersonalized, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a first start of its own; with the stored openings of the case before, the
    // welcome popup wouldn't come up.
    testing::TestEnvironment fresh{{.width = 720, .height = 1280, .safeArea = {}, .seed = 5, .manualClockAt = kStart}};
    testing::LoopbackServer server;
    ConsentController::ResetRegionCheck();
    if (c.requiredHere) {
      server.Serve(std::string(R"({"is_request_in_eea_or_unknown": )") + (*c.requiredHere ? "true" : "false") + "}");
      // The endpoint has to be in the settings before Start(), so that the app's region check
      // finds it.
      Settings s = Settings::Current();
      s.consentEndpoint = server.Url("/doc");
      Settings::Install(s);
    }
    // Unknown stands for a question never answered, so nothing is stored for it.
    if (c.stored != ConsentState::Unknown) ConsentController::SetConsentState(c.stored);
    Start();
    ConsentController::WaitForGdprApplicable();  // the answer is in before the skip (see below for one that is not)
    run->driver.Wait(0.6f);
    ASSERT_TRUE(Tutorial().IsOpen());
    ASSERT_TRUE(run->driver.Tap("TutorialPopup/Dialog/Content/SkipButton"));
    run->driver.Wait(0.6f);
    EXPECT_EQ(Consent().IsOpen(), c.asked);
    // The run is a member and would outlast this case's environment and server, which end with the
    // loop body; it has to be ended here.
    run.reset();
    ConsentController::ResetRegionCheck();
  }
}

TEST_F(MainPrompts, ASkipWhileTheCheckStallsGoesOnAtOnceAndTheQuestionComesWithTheAnswer) {
  // The endpoint holds its answer back; the interface keeps running frames meanwhile, and the
  // answer reaches the popup through the main-thread hand-off.
  struct Case {
    const char* name;
    const char* path;
    const char* document;
    bool asked;
  } cases[] = {
      {"a late answer: required", "/late", R"({"is_request_in_eea_or_unknown": true})", true},
      {"a late answer: not required", "/late", R"({"is_request_in_eea_or_unknown": false})", false},
      {"a redirect is a failure: required", "/redirect", R"({"is_request_in_eea_or_unknown": false})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment fresh{{.width = 720, .height = 1280, .safeArea = {}, .seed = 5, .manualClockAt = kStart}};
    testing::LoopbackServer server;
    server.Serve(c.document);
    ConsentController::ResetRegionCheck();
    Settings s = Settings::Current();
    s.consentEndpoint = server.Url(c.path);
    Settings::Install(s);
    Start();
    run->driver.Wait(0.6f);
    ASSERT_TRUE(Tutorial().IsOpen());
    ASSERT_TRUE(run->driver.Tap("TutorialPopup/Dialog/Content/SkipButton"));
    const bool late = std::string(c.path) == "/late";
    if (late) {
      // Waits until the request has reached the server, so the second of frames below surely runs
      // during the stall and not before the check began.
      server.WaitForRequests(1);
      // A second of frames while the server still holds the answer: the skip has gone through.
      const std::uint64_t frameBefore = run->scene.FrameCount();
      run->driver.Wait(1.0f);
      EXPECT_EQ(run->scene.FrameCount() - frameBefore, 60u);
      EXPECT_FALSE(Tutorial().IsOpen());
      EXPECT_FALSE(Consent().IsOpen()) << "no question before the answer says so";
      EXPECT_EQ(ConsentController::RegionAnswer(), std::nullopt) << "the server still holds the answer";
      server.ReleaseLate();
    }
    // The answer is in; the next frame hands it to the popup.
    ConsentController::WaitForGdprApplicable();
    run->driver.Wait(0.6f);
    EXPECT_EQ(Consent().IsOpen(), c.asked);
    // One request per case: the answer isn't fetched again after the skip. In the redirect case
    // the document says "false", yet the question is asked, so a redirect must not be taken as an
    // answer.
    EXPECT_EQ(server.requests, 1);
    run.reset();
    ConsentController::ResetRegionCheck();
  }
}

TEST_F(MainPrompts, TheTutorialButtonClosesTheWelcomeWithoutTheConsentQuestion) {
  Start();
  run->driver.Wait(0.6f);
  ASSERT_TRUE(run->driver.Tap("TutorialPopup/Dialog/Content/TutorialButton"));
  run->driver.Wait(0.6f);
  EXPECT_FALSE(Tutorial().IsOpen());
  // The tour comes first on this path; the question may follow at its end, which
  // TheIntroductoryOfferWaitsOutATour allows for.
  EXPECT_FALSE(Consent().IsOpen());
  EXPECT_EQ(Count("welcome_popup_closed_tutorial"), 1);
}

TEST_F(MainPrompts, ASecondStartTheSameDayIsQuiet) {
  Start();
  run->driver.Wait(0.6f);
  const DateTime first = *Stats::FirstOpen();
  ASSERT_TRUE(run->driver.Tap("TutorialPopup/Dialog/Content/TutorialButton"));
  // Moves the clock so that the first and second openings differ; otherwise the checks on
  // FirstOpen and LastOpen couldn't tell which start wrote them.
  env.ManualTime()->Advance(3h);
  Start();
  run->driver.Wait(0.6f);
  EXPECT_FALSE(Tutorial().IsOpen());
  EXPECT_EQ(Stats::TimesOpened(), 2);
  EXPECT_EQ(*Stats::FirstOpen(), first);
  EXPECT_EQ(*Stats::LastOpen(), Stats::Now()) << "every start records itself for the next";
}

// The limits are on whole days and are strict: 47 h is one day and not enough, 48 h is two and is.
// Two earlier openings make this the third, still under the short limit; three make it the fourth,
// where 7 days isn't enough and 8 is.
TEST_F(MainPrompts, AReturningUserIsOfferedTheTourAfterSomeDays) {
  struct Case {
    int openedBefore;
    std::chrono::hours sinceLast;
    bool offered;
  } cases[] = {
      // Still new (at most the third opening): more than one whole day away.
      {1, 47h, false}, {1, 48h, true}, {2, 72h, true},
      // Later: more than a week away.
      {3, 48h, false}, {3, 7 * 24h, false}, {3, 8 * 24h, true}, {40, 30 * 24h, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.openedBefore << " openings, " << c.sinceLast.count() << " h away");
    run.reset();
    Stats::ResetCaches();
    const DateTime now = Stats::Now();
    // A stored first opening keeps this from being a first start, which would bring the welcome
    // form instead.
    Stats::SetFirstOpen(now - 100 * 24h);
    Stats::SetLastOpen(now - c.sinceLast);
    Stats::SetTimesOpened(c.openedBefore);
    // Earlier rows have already logged offers in the same environment, so only the increase is
    // checked.
    const int offeredBefore = Count("tutorial_popup_opened");
    Start();
    run->driver.Wait(0.6f);
    EXPECT_EQ(Tutorial().IsOpen(), c.offered);
    EXPECT_EQ(Count("tutorial_popup_opened"), offeredBefore + (c.offered ? 1 : 0));
    if (c.offered) {
      EXPECT_EQ(*run->driver.TextOf("TutorialPopup/Dialog/Content/Title"), TutorialPopup::kHeadsUpText);
    }
  }
  // The heads-up form closes by a tap outside, and asks nothing after a skip.
  TapOutside();
  // The popup closed here is the one left open by the table's last row, so that row must remain
  // one with an offer.
  EXPECT_FALSE(Tutorial().IsOpen());
  EXPECT_EQ(Count("tutorial_popup_closed_overlay"), 1);
  Start();
  EXPECT_FALSE(Tutorial().IsOpen()) << "the last start was just now";
}

TEST_F(MainPrompts, TheHeadsUpSkipAsksNoConsent) {
  const DateTime now = Stats::Now();
  // Ten days away after five openings passes the one-week limit, so the heads-up form appears. No
  // consent answer is stored, which shows that the form, not a stored answer, keeps the question
  // away.
  Stats::SetFirstOpen(now - 30 * 24h);
  Stats::SetLastOpen(now - 10 * 24h);
  Stats::SetTimesOpened(5);
  Start();
  run->driver.Wait(0.6f);
  ASSERT_TRUE(Tutorial().IsOpen());
  ASSERT_TRUE(run->driver.Tap("TutorialPopup/Dialog/Content/SkipButton"));
  run->driver.Wait(0.6f);
  EXPECT_FALSE(Tutorial().IsOpen());
  EXPECT_FALSE(Consent().IsOpen());
  EXPECT_EQ(Count("tutorial_popup_closed_skip"), 1);
}

// Not a first start, so the rolls are not covered by the welcome popup.
class AfterRollPrompts : public MainPrompts {
 protected:
  // The base constructor has already set up the environment and cleared the caches, so these
  // values land in the new storage. An hour since the last opening is too short for the heads-up
  // popup, which would otherwise cover the roll button.
  AfterRollPrompts() {
    Stats::SetFirstOpen(Stats::Now() - 24h);
    Stats::SetLastOpen(Stats::Now() - 1h);
    Stats::SetTimesOpened(1);
  }
};

TEST_F(AfterRollPrompts, TheSeventhRollEverEndsWithTheIntroductoryOffer) {
  // One short of seven, so that the roll made through the interface is the one that reaches the
  // offer.
  Stats::SetTimesRolled(6);
  Stats::SetTimesRolledSinceRandomize(6);
  Start();
  run->driver.Wait(0.6f);
  ASSERT_FALSE(Offer().IsOpen());
  Roll();
  EXPECT_EQ(Stats::TimesRolled(), 7);
  ASSERT_TRUE(Offer().IsOpen());
  EXPECT_TRUE(Offer().Introductory());
  EXPECT_TRUE(*run->driver.IsActive("Main/Score")) << "the total shows under the offer";
  // Closed before the next roll, so that an offer seen after it could only be a new one.
  Offer().OnCancelClicked();
  run->driver.Wait(0.6f);
  Roll();
  EXPECT_FALSE(Offer().IsOpen()) << "the eighth roll offers nothing";
}

TEST_F(AfterRollPrompts, TheIntroductoryOfferWaitsOutATour) {
  Stats::SetTimesRolled(6);
  Stats::SetTimesRolledSinceRandomize(6);
  Start();
  run->driver.Wait(0.6f);
  auto& tour = run->scene.RequireComponent<TutorialController>(TutorialController::kObjectName);
  tour.StartTutorial();
  // Rolls directly on the dice, without the roll button, while the tour is showing.
  run->app.dice->Roll(nullptr);  // the tour's roll, the seventh ever
  for (int i = 0; i < 60 * 20 && run->app.dice->IsRolling(); ++i) run->driver.Frame();
  run->driver.Wait(0.6f);
  ASSERT_EQ(Stats::TimesRolled(), 7);
  EXPECT_FALSE(Offer().IsOpen()) << "not over the tour's cards";
  tour.EndTutorial();
  run->driver.Wait(0.6f);
  // The tour may end with the consent question; it's answered so that it can't cover the roll
  // button in Roll().
  if (Consent().IsOpen()) Consent().OnNonPersonalizedButtonClicked();  // the end's question
  run->driver.Wait(0.6f);
  EXPECT_FALSE(Offer().IsOpen());
  // This is the eighth roll, which brings no offer when the seventh's was shown. Here the
  // seventh's was held back by the tour, so it comes now.
  Roll();
  ASSERT_TRUE(Offer().IsOpen()) << "the first roll after the tour brings it";
  EXPECT_TRUE(Offer().Introductory());
  Offer().OnCancelClicked();
  run->driver.Wait(0.6f);
  Roll();
  EXPECT_FALSE(Offer().IsOpen()) << "offered once";
}

// The introductory offer needs no randomizing so far and exactly 7 rolls. The ordinary one needs
// more than 40 rolls since the last offer or randomizing and fewer than 10 randomizings: {3, 100,
// 41} gets it, while 40 rolls, or 10 randomizings, don't. When both apply, as in {0, 7, 41}, the
// introductory one wins.
TEST_F(AfterRollPrompts, OffersFollowTheCountersAsTheRollLeftThem) {
  struct Case {
    int randomized, rolled, sinceRandomize;
    std::optional<bool> introductory;  // none: no offer
  } cases[] = {
      {0, 7, 7, true},
      {0, 6, 6, std::nullopt},
      {0, 8, 8, std::nullopt},
      {0, 41, 41, false},  // the introductory offer was missed: the ordinary one comes
      {0, 7, 41, true},    // the introductory offer comes first
      {1, 7, 7, std::nullopt},
      {3, 100, 40, std::nullopt},
      {3, 100, 41, false},
      {9, 500, 41, false},
      {10, 500, 41, std::nullopt},
      {10, 5000, 4000, std::nullopt},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.randomized << " randomized, " << c.rolled << " rolled, "
                                      << c.sinceRandomize << " since");
    // All three counters are set for every row, since one app serves the whole table and an offer
    // changes the stored count.
    Stats::SetTimesRandomized(c.randomized);
    Stats::SetTimesRolled(c.rolled);
    Stats::SetTimesRolledSinceRandomize(c.sinceRandomize);
    // Called directly, without a roll, so the counters are judged exactly as the row gives them; a
    // real roll would add one first.
    Main().RunAfterRollPrompts();
    run->driver.Wait(0.6f);
    ASSERT_EQ(Offer().IsOpen(), c.introductory.has_value());
    if (!c.introductory) continue;
    EXPECT_EQ(Offer().Introductory(), *c.introductory);
    // Checked before the cancel: showing the offer is enough to restart the count, whatever the
    // user answers.
    EXPECT_EQ(Stats::TimesRolledSinceRandomize(), 0) << "an offer starts the count again";
    // The popup must be gone before the next row, or a row without an offer would find it still
    // open.
    Offer().OnCancelClicked();
    run->driver.Wait(0.6f);
  }
}

TEST_F(AfterRollPrompts, AScriptedSceneWithoutPromptsNeverOffers) {
  Stats::SetTimesRolled(6);
  // Built without WithPrompts(), so Start() can't be used. The seventh roll would otherwise bring
  // the introductory offer.
  run = std::make_unique<AppRun>();
  run->driver.Wait(0.6f);
  Roll();
  EXPECT_FALSE(Offer().IsOpen());
  // The 1 is the value the fixture stored; a start with prompts would have made it 2.
  EXPECT_EQ(Stats::TimesOpened(), 1) << "nor counts the opening";
}

}  // namespace
}  // namespace tumbo
