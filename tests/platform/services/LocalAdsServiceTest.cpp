/*
 * Runs the ads service on time the tests hand it through Advance, and checks which handler calls
 * an ad makes and in what order. A test creates an ad, sets its handlers, loads it and advances,
 * then compares the recorded words with the expected list. Handlers come on another thread, so the
 * tests rely on Advance returning only after the work now due has been delivered.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/LocalAdsService.h"

namespace tumbo {
namespace {

// Records the handler calls of one ad, with the thread each came on.
struct Recorder {
  // Guards both vectors: the service's thread appends while the test's thread reads.
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;

  // The lambdas keep a plain pointer to this Recorder, so it must stay alive and in place while
  // handler calls can still arrive.
  RewardedAdHandlers Handlers() {
    auto note = [this](std::string what) {
      std::lock_guard lock(mutex);
      calls.push_back(std::move(what));
      threads.push_back(std::this_thread::get_id());
    };
    return {[note] { note("loaded"); }, [note](const std::string& m) { note("failed: " + m); },
            [note] { note("reward"); }, [note] { note("closed"); }};
  }
  // Returns a copy made under the lock, so a comparison never walks a vector that is still
  // growing.
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
};

AdRequest Request(bool npa) {
  AdRequest r{{"TEST-DEVICE"}, {}};
  if (npa) r.extras.emplace_back("npa", "1");
  return r;
}

TEST(LocalAdsService, LoadTakesItsTimeOnTheServiceThread) {
  LocalAdsService service({.loadSeconds = 0.5f});
  Recorder rec;
  auto ad = service.CreateRewardedAd("unit");
  ad->SetHandlers(rec.Handlers());
  ad->LoadAd(Request(true));
  // 0.4 s falls short of the 0.5 s load; the further 0.1 s below reaches it exactly.
  service.Advance(0.4f);
  EXPECT_TRUE(rec.Calls().empty()) << "loaded before its time";
  EXPECT_FALSE(ad->IsLoaded());
  service.Advance(0.1f);
  ASSERT_EQ(rec.Calls(), std::vector<std::string>{"loaded"});
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_NE(rec.threads[0], std::this_thread::get_id());
  ASSERT_EQ(service.Requests().size(), 1u);
  EXPECT_EQ(service.Requests()[0].Extra("npa"), "1");
  EXPECT_EQ(service.Requests()[0].testDeviceIds, std::vector<std::string>{"TEST-DEVICE"});

  ad->LoadAd(Request(false));  // an ad loads once
  service.Advance(1.0f);
  EXPECT_EQ(service.LoadCount(), 1);
}

TEST(LocalAdsService, ConfiguredToFailEveryLoadFailsWithItsMessage) {
  LocalAdsService service({.loadSeconds = 0.0f, .failLoading = true, .failMessage = "offline"});
  Recorder rec;
  auto ad = service.CreateRewardedAd("unit");
  ad->SetHandlers(rec.Handlers());
  ad->LoadAd(Request(false));
  // Even a load of zero length needs an Advance to bring its result to the handlers.
  service.Advance(0.0f);
  EXPECT_EQ(rec.Calls(), std::vector<std::string>{"failed: offline"});
  EXPECT_FALSE(ad->IsLoaded());
  ad->Show();  // not loaded: nothing
  service.Advance(10.0f);
  EXPECT_EQ(rec.Calls().size(), 1u);
}

// The presenter's clip decides the reward: watched to the end, then closed; or closed early.
TEST(LocalAdsService, RewardOnlyWhenTheClipWasWatchedToTheEnd) {
  struct Case {
    bool watch;
    std::vector<std::string> want;
  } cases[] = {{true, {"loaded", "reward", "closed"}}, {false, {"loaded", "closed"}}};
  for (const Case& c : cases) {
    LocalAdsService service({.loadSeconds = 0.1f, .clipSeconds = 3.0f});
    std::mutex m;
    std::vector<AdClip> clips;
    // The presenter only stores the clip, so the test can later call its callbacks itself, in an
    // order it chooses.
    service.SetPresenter([&](AdClip clip) {
      std::lock_guard lock(m);
      clips.push_back(std::move(clip));
    });
    Recorder rec;
    auto ad = service.CreateRewardedAd("unit");
    ad->SetHandlers(rec.Handlers());
    ad->LoadAd(Request(false));
    service.Advance(0.1f);
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
    // No time has to pass here: this lets the service hand the clip to the presenter before the
    // count is checked.
    service.Advance(0.0f);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].seconds, 3.0f);
    // Has to precede closed(), which settles the outcome: the same call two lines further down
    // earns nothing.
    if (c.watch) clips[0].watchedToEnd();
    clips[0].closed();
    clips[0].watchedToEnd();  // after the close: no reward
    clips[0].closed();        // only once
    service.Advance(0.0f);
    EXPECT_EQ(rec.Calls(), c.want) << "watched " << c.watch;
    ad->Show();  // shows once
    service.Advance(0.0f);
    EXPECT_EQ(clips.size(), 1u);
  }
}

TEST(LocalAdsService, WithoutAPresenterTheClipPlaysUnseenToItsEnd) {
  LocalAdsService service({.loadSeconds = 0.0f, .clipSeconds = 2.0f});
  Recorder rec;
  auto ad = service.CreateRewardedAd("unit");
  ad->SetHandlers(rec.Handlers());
  ad->LoadAd(Request(false));
  service.Advance(0.0f);
  ad->Show();
  // 1.5 s of the 2 s clip: neither reward nor close may come yet. The next 0.5 s completes it and
  // brings both, reward first.
  service.Advance(1.5f);
  EXPECT_EQ(rec.Calls(), std::vector<std::string>{"loaded"});
  service.Advance(0.5f);
  EXPECT_EQ(rec.Calls(), (std::vector<std::string>{"loaded", "reward", "closed"}));
}

TEST(LocalAdsService, ReplacedHandlersAreNotCalledAndLaterLoadsOvertakeNothing) {
  LocalAdsService service({.loadSeconds = 1.0f});
  Recorder first, second;
  auto slow = service.CreateRewardedAd("unit");
  slow->SetHandlers(first.Handlers());
  slow->LoadAd(Request(false));
  // The first ad is already loading under 1 s, so the second, at 0.2 s, falls due before it.
  service.Configure({.loadSeconds = 0.2f});
  auto quick = service.CreateRewardedAd("unit");
  quick->SetHandlers(second.Handlers());
  quick->LoadAd(Request(false));
  // Clearing the handlers in mid-load silences the ad but doesn't cancel it: after 1.2 s in all it
  // is loaded, with nothing recorded.
  slow->SetHandlers({});
  service.Advance(0.2f);
  EXPECT_EQ(second.Calls(), std::vector<std::string>{"loaded"}) << "a later, quicker load waits for no earlier one";
  service.Advance(1.0f);
  EXPECT_TRUE(first.Calls().empty());
  EXPECT_TRUE(slow->IsLoaded());
}

TEST(LocalAdsService, AdsOutlivingTheirServiceDoNothing) {
  // Declared outside the block so that the ad survives the service's destructor.
  std::shared_ptr<RewardedAd> ad;
  {
    LocalAdsService service({.loadSeconds = 5.0f});
    ad = service.CreateRewardedAd("unit");
    ad->LoadAd(Request(false));  // still pending when the service goes
  }
  ad->LoadAd(Request(false));
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());
}

}  // namespace
}  // namespace tumbo
