// The two-step store review over the local store: completions on the store's own thread, a
// launch that waits for a pending request, information used up by one launch, failing steps.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/services/AndroidReviewManager.h"
#include "platform/services/StoreReviewService.h"

namespace tumbo {
namespace {

// Gives each test a fresh local store and a reset manager, and counts what the manager reports.
// The counters are atomic because the store's thread raises them while the test thread reads them.
struct ReviewManager : ::testing::Test {
  std::atomic<int> requested{0}, completed{0};
  std::atomic<bool> offMainThread{false};
  const std::thread::id mainThread = std::this_thread::get_id();

  // A test may call this again to swap in a store with other settings. The store goes in first,
  // then the manager is reset, and the handlers are attached last so that the reset comes before
  // them.
  void Use(const StoreReviewDesc& desc) {
    StoreReviewService::Install(std::make_unique<StoreReviewService>(desc));
    AndroidReviewManager::Reset();
    AndroidReviewManager::AddFlowRequestCompleted([this] { ++requested; });
    AndroidReviewManager::AddCompleted([this] {
      // Stored before `completed` goes up, so a test that sees the new count also sees the
      // matching flag.
      offMainThread = std::this_thread::get_id() != mainThread;
      ++completed;
    });
  }
  ReviewManager() { Use({.requestSeconds = 0, .launchSeconds = 0}); }
  // The handlers capture this fixture, so the manager is reset and the store removed before the
  // counters go away.
  ~ReviewManager() override {
    AndroidReviewManager::Reset();
    StoreReviewService::Install(nullptr);
  }
  // Waits for the store's outstanding work, which lets the tests check results without sleeping.
  static void Drain() { StoreReviewService::Current().Drain(); }
};

TEST_F(ReviewManager, RequestThenLaunchCompletesOnTheStoresThreadAndUsesTheInformationUp) {
  AndroidReviewManager::Initialize();
  Drain();
  EXPECT_EQ(requested, 1);
  EXPECT_TRUE(AndroidReviewManager::HasReviewInfo());
  AndroidReviewManager::LaunchFlow();
  // Checked before draining: the information is gone as soon as the launch starts, not when it
  // completes.
  EXPECT_FALSE(AndroidReviewManager::HasReviewInfo());
  Drain();
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(offMainThread);
  // Without new information a launch waits for the next request.
  AndroidReviewManager::LaunchFlow();
  Drain();
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(AndroidReviewManager::IsWaitingToLaunch());
}

TEST_F(ReviewManager, LaunchBeforeTheInformationArrivesWaitsAndLaunchesOnce) {
  StoreReviewService::Current().Hold(true);  // the store has not answered the request yet
  AndroidReviewManager::Initialize();
  AndroidReviewManager::LaunchFlow();
  AndroidReviewManager::LaunchFlow();  // asked twice while waiting: still one launch
  EXPECT_TRUE(AndroidReviewManager::IsWaitingToLaunch());
  EXPECT_EQ(completed, 0);
  StoreReviewService::Current().Hold(false);
  // One drain covers both steps, since the waiting launch is started by the arrival of the
  // information it waits for.
  Drain();
  EXPECT_EQ(requested, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(StoreReviewService::Current().CompletedLaunches(), 1);
  EXPECT_FALSE(AndroidReviewManager::IsWaitingToLaunch());
}

TEST_F(ReviewManager, FailedStepsRaiseNothing) {
  Use({.requestSeconds = 0, .launchSeconds = 0, .failRequests = true});
  AndroidReviewManager::Initialize();
  Drain();
  EXPECT_EQ(requested, 0);
  EXPECT_FALSE(AndroidReviewManager::HasReviewInfo());

  // Changes the settings of the store already in use, so the handlers stay attached. Leaving out
  // `failRequests` turns it off again, and the request can now succeed where only the launch
  // fails.
  StoreReviewService::Current().Configure({.requestSeconds = 0, .launchSeconds = 0, .failLaunches = true});
  AndroidReviewManager::Initialize();
  Drain();
  ASSERT_TRUE(AndroidReviewManager::HasReviewInfo());
  AndroidReviewManager::LaunchFlow();
  Drain();
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(AndroidReviewManager::HasReviewInfo());  // used up whatever the outcome
}

TEST_F(ReviewManager, AnEarlierManagersRequestIsDropped) {
  StoreReviewService::Current().Hold(true);  // both requests are out when the second starts
  AndroidReviewManager::Initialize();
  AndroidReviewManager::Initialize();
  StoreReviewService::Current().Hold(false);
  Drain();
  // Two requests were answered but only the second manager's may be reported; a count of 2 would
  // mean the stale answer got through.
  EXPECT_EQ(requested, 1);
}

// Uses a store directly, without the manager. The presenter receives a callback that stands for
// dismissing the card, and the launch may complete only after the test has called it.
TEST(StoreReview, LaunchEndsWhenTheCardIsDismissedAndInformationServesOneLaunch) {
  StoreReviewService store({.requestSeconds = 0, .launchSeconds = 0});
  bool shown = false;
  std::function<void()> dismiss;
  // Guards `dismiss` and `shown`, which the presenter sets on the store's side while the test
  // waits for them.
  std::mutex m;
  std::condition_variable shownCv;
  store.SetPresenter([&](std::function<void()> dismissed) {
    std::lock_guard lock(m);
    dismiss = std::move(dismissed);
    shown = true;
    shownCv.notify_all();
  });
  std::optional<ReviewInfo> info;
  store.RequestReviewFlow([&](ReviewErrorCode code, std::optional<ReviewInfo> i) {
    EXPECT_EQ(code, ReviewErrorCode::NoError);
    info = i;
  });
  // `info` is a plain variable filled by the callback, so it is read only after the drain.
  store.Drain();
  ASSERT_TRUE(info);
  std::atomic<int> outcome{-1};
  store.LaunchReviewFlow(*info, [&](ReviewErrorCode code) { outcome = static_cast<int>(code); });
  {
    std::unique_lock lock(m);
    // The predicate matters because the presenter may have run before this wait begins; the
    // notification alone would then be missed and the test would hang.
    shownCv.wait(lock, [&] { return shown; });
  }
  // -1 stands for "no completion yet" and is set again before each later launch, so an old result
  // cannot pass for a new one.
  EXPECT_EQ(outcome, -1) << "the launch completed before the card was dismissed";
  {
    std::lock_guard lock(m);
    dismiss();
  }
  store.Drain();
  EXPECT_EQ(outcome, static_cast<int>(ReviewErrorCode::NoError));
  // The same information again, and information never handed out, fail to launch.
  for (ReviewInfo again : {*info, ReviewInfo{info->id + 7}}) {
    outcome = -1;
    store.LaunchReviewFlow(again, [&](ReviewErrorCode code) { outcome = static_cast<int>(code); });
    store.Drain();
    EXPECT_EQ(outcome, static_cast<int>(ReviewErrorCode::ErrorLaunchingFlow));
  }
}

}  // namespace
}  // namespace tumbo
