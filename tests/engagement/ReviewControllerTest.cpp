// The review prompt on the real app scene: its conditions and 30-day pause, the prompt at the
// exit from the rule overview with the store's card, and failures that record nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engagement/ReviewController.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "services/Stats.h"
#include "platform/services/AndroidReviewManager.h"
#include "platform/services/StoreReviewService.h"
#include "support/AppTestScene.h"

namespace tumbo {
namespace {

using namespace std::chrono_literals;

// Before the scene: the store and the manager start idle for each test.
struct FreshStore {
  FreshStore() {
    StoreReviewService::Install(std::make_unique<StoreReviewService>(StoreReviewDesc{.requestSeconds = 0, .launchSeconds = 0}));
    AndroidReviewManager::Reset();
  }
  ~FreshStore() {
    AndroidReviewManager::Reset();
    StoreReviewService::Install(nullptr);
  }
};

const auto kStart = std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + 12h;

struct ReviewPrompt : ::testing::Test {
  FreshStore store;
  testing::AppTestScene app{{.manualClockAt = kStart}};
  ReviewController& review = app.scene.RequireComponent<ReviewController>(ReviewController::kObjectName);

  ReviewPrompt() { Stats::ResetCaches(); }
  void Qualify() {
    Stats::SetTimesOpened(3);
    Stats::SetTimesCheated(6);
  }
  /// Frames until `done` holds, each after the store has carried out what it was asked (it
  /// answers on its own thread): a few frames when the app is right, whatever the machine's speed.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 120; ++i) {
      if (done()) return true;
      StoreReviewService::Current().WaitForQueuedSteps();
      app.Frame();
    }
    return done();
  }
  void VisitOverview() {
    ASSERT_TRUE(app.driver.Hold("SecretButton", 0.5f));
    app.Frames(0.6f);
    StoreReviewService::Current().Drain();
    ASSERT_TRUE(app.driver.Tap("RuleOverview/ExitButton"));
  }
  int CompletedEvents() {
    int n = 0;
    for (const std::string& name : app.env.analytics->Names()) n += name == "completed_review_flow" ? 1 : 0;
    return n;
  }
};

TEST_F(ReviewPrompt, ConditionsNeedUseAndThirtyDaysSinceTheLastPrompt) {
  struct Case {
    int opened, cheated;
    std::optional<int> daysSincePrompt;
    bool expected;
  } cases[] = {{3, 6, {}, true},  {3, 5, {}, false}, {2, 6, {}, false},
               {3, 6, 29, false}, {3, 6, 30, true},  {9, 99, 0, false}};
  for (const Case& c : cases) {
    Stats::ResetCaches();
    app.env.ManualTime()->Set(kStart);
    Stats::SetTimesOpened(c.opened);
    Stats::SetTimesCheated(c.cheated);
    if (c.daysSincePrompt) Stats::SetLastReviewPrompt(Stats::Now() - std::chrono::days{*c.daysSincePrompt});
    EXPECT_EQ(review.ConditionsApply(), c.expected)
        << c.opened << " opened, " << c.cheated << " cheated, " << c.daysSincePrompt.value_or(-1) << " days";
  }
}

TEST_F(ReviewPrompt, LeavingTheOverviewShowsTheCardAndADismissalRecordsTheDateOnce) {
  Qualify();
  VisitOverview();
  ASSERT_TRUE(FramesUntil([&] { return *app.driver.IsActive("StoreReviewPopup/Dialog/Content"); }));
  EXPECT_FALSE(Stats::LastReviewPrompt());
  ASSERT_TRUE(app.driver.Tap("Star4"));
  ASSERT_TRUE(FramesUntil([&] { return CompletedEvents() == 1; }));
  ASSERT_TRUE(Stats::LastReviewPrompt());
  EXPECT_EQ(*Stats::LastReviewPrompt(), Stats::Now());
  EXPECT_FALSE(review.ConditionsApply());  // the pause has begun
  app.Frames(1.0f);
  EXPECT_FALSE(*app.driver.IsActive("StoreReviewPopup"));
  EXPECT_EQ(CompletedEvents(), 1);
}

// WCAG contrast of two opaque colours.
float Contrast(glm::vec4 a, glm::vec4 b) {
  auto luminance = [](glm::vec4 c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  };
  float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST_F(ReviewPrompt, StarsReadOnTheCardAndTheChosenOneShows) {
  Qualify();
  VisitOverview();
  ASSERT_TRUE(FramesUntil([&] { return *app.driver.IsActive("StoreReviewPopup/Dialog/Content"); }));
  SceneObject& card = *app.scene.Find("Canvas")->FindDescendant("StoreReviewPopup")->FindDescendant("Dialog");
  const glm::vec4 surface = card.RequireComponent<Image>().color;
  auto star = [&](int i) -> SceneObject& { return *card.FindDescendant("Star" + std::to_string(i))->FindDescendant("Icon"); };
  for (int i = 1; i <= 5; ++i) {
    const glm::vec4 c = star(i).RequireComponent<Icon>().color;
    EXPECT_FLOAT_EQ(c.a, 1.0f) << "star " << i;
    EXPECT_GE(Contrast(c, surface), 3.0f) << "unlit star " << i;
  }
  const glm::vec4 unlit = star(5).RequireComponent<Icon>().color;
  ASSERT_TRUE(app.driver.Tap("Star4"));
  app.Frames(0.3f);  // the card is still open
  ASSERT_TRUE(*app.driver.IsActive("StoreReviewPopup/Dialog/Content"));
  for (int i = 1; i <= 4; ++i) {
    EXPECT_GE(Contrast(star(i).RequireComponent<Icon>().color, surface), 3.0f) << "lit star " << i;
    EXPECT_NE(star(i).RequireComponent<Icon>().color, unlit) << "star " << i << " is lit";
  }
  EXPECT_EQ(star(5).RequireComponent<Icon>().color, unlit);
  EXPECT_GT(star(4).transform().LocalScale().x, 1.1f) << "the chosen star stands out";
  EXPECT_FLOAT_EQ(star(3).transform().LocalScale().x, 1.0f);
}

TEST_F(ReviewPrompt, NoPromptWithoutTheConditions) {
  Stats::SetTimesOpened(3);
  Stats::SetTimesCheated(5);
  VisitOverview();
  app.Frames(0.5f);
  StoreReviewService::Current().Drain();
  app.Frames(0.5f);
  EXPECT_FALSE(*app.driver.IsActive("StoreReviewPopup"));
  EXPECT_FALSE(AndroidReviewManager::HasReviewInfo());
}

// A failed launch records and logs nothing; the next exit tries again and, once it succeeds,
// logs exactly one completion (no second subscription left over from the failed prompt).
TEST_F(ReviewPrompt, FailedLaunchRecordsNothingAndTheRetryCompletesOnce) {
  Qualify();
  StoreReviewService::Current().Configure({.requestSeconds = 0, .launchSeconds = 0, .failLaunches = true});
  VisitOverview();
  app.Frames(0.6f);
  StoreReviewService::Current().Drain();
  app.Frames(0.2f);
  EXPECT_FALSE(*app.driver.IsActive("StoreReviewPopup"));
  EXPECT_FALSE(Stats::LastReviewPrompt());
  EXPECT_EQ(CompletedEvents(), 0);

  StoreReviewService::Current().Configure({.requestSeconds = 0, .launchSeconds = 0});
  VisitOverview();
  ASSERT_TRUE(FramesUntil([&] { return *app.driver.IsActive("StoreReviewPopup/Dialog/Content"); }));
  ASSERT_TRUE(app.driver.Tap("NotNowButton"));
  ASSERT_TRUE(FramesUntil([&] { return CompletedEvents() >= 1; }));
  app.Frames(0.5f);
  EXPECT_EQ(CompletedEvents(), 1);
  EXPECT_TRUE(Stats::LastReviewPrompt());
}

// The user leaves the overview before the store has answered: the card comes once it does.
TEST_F(ReviewPrompt, PromptBeforeTheInformationArrivesLaunchesWhenItDoes) {
  Qualify();
  StoreReviewService::Current().Hold(true);  // the store has not answered yet
  ASSERT_TRUE(app.driver.Hold("SecretButton", 0.5f));
  app.Frames(0.6f);
  ASSERT_TRUE(app.driver.Tap("RuleOverview/ExitButton"));
  EXPECT_TRUE(AndroidReviewManager::IsWaitingToLaunch());
  StoreReviewService::Current().Hold(false);
  ASSERT_TRUE(FramesUntil([&] { return *app.driver.IsActive("StoreReviewPopup/Dialog/Content"); }));
  EXPECT_FALSE(AndroidReviewManager::IsWaitingToLaunch());
}

}  // namespace
}  // namespace tumbo
