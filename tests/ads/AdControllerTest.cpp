/*
 * Plays the rewarded-ad flow in a complete app scene against a local ads service whose load time,
 * clip length and failures each test sets. A test builds an AdScene, asks the controller for an
 * ad, moves time on with Frame or Frames, and then reads the clip view, the waiting indicator, the
 * no-connection popup and the reward count. The waits are chosen to end just before or just after
 * a configured duration. What the service reports takes effect on the main thread in a later
 * frame, so a check that follows such a report needs a frame in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/DiceController.h"
#include "randomize/RandomizeController.h"
#include "rules/TriggerController.h"
#include "platform/log/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/services/LocalAdsService.h"
#include "ads/RewardedAdView.h"
#include "ads/AdController.h"
#include "services/ConsentController.h"
#include "shell/LoadingIndicator.h"
#include "dialogs/NoConnectionPopup.h"
#include "shell/Popup.h"
#include "shell/UIController.h"
#include "support/AppTestScene.h"

namespace tumbo {
namespace {

// Installs a local ads service for one test; declared before the scene, so it outlives it.
struct InstalledAds {
  explicit InstalledAds(const LocalAdsDesc& desc) {
    auto owned = std::make_unique<LocalAdsService>(desc);
    // Read before the move below: once ownership has gone to AdsService, `owned` is null and the
    // raw pointer is the test's way back to the service.
    service = owned.get();
    AdsService::Install(std::move(owned));
  }
  // Takes the service out again, so that a later test in the same process does not start with this
  // one's settings and request count.
  ~InstalledAds() { AdsService::Install(nullptr); }
  LocalAdsService* service = nullptr;
};

// The service has to be installed by the time the app scene is built, because the controller sends
// its first request when it first runs. Members are built in declaration order, so `ads` must stay
// above `app`. The four pointers are borrowed from the scene and are valid as long as `app` lives.
struct AdScene {
  explicit AdScene(const LocalAdsDesc& desc) : ads(desc) {
    controller = app.scene.FindComponent<AdController>(AdController::kObjectName);
    view = app.scene.Find("RewardedAdView")->GetComponent<RewardedAdView>();
    indicator = app.scene.Find("LoadingIndicator")->GetComponent<LoadingIndicator>();
    noConnection = app.scene.Find("NoConnectionPopup")->GetComponent<Popup>();
    // The listener captures `this`, so an AdScene must stay where it was built and not be copied
    // or moved. The thread flag describes the latest reward, not all of them.
    controller->OnRewardEarnedListener.Add([this] {
      ++rewards;
      rewardOnMainThread = std::this_thread::get_id() == mainThread;
    });
  }
  InstalledAds ads;
  testing::AppTestScene app;
  AdController* controller = nullptr;
  RewardedAdView* view = nullptr;
  LoadingIndicator* indicator = nullptr;
  Popup* noConnection = nullptr;
  int rewards = 0;
  bool rewardOnMainThread = false;
  // The thread that builds the AdScene counts as the main thread. The value is set before the
  // constructor body runs, so the listener can already compare against it.
  std::thread::id mainThread = std::this_thread::get_id();
};

TEST(AdController, LoadedAdShowsAtOnceAndRewardsOnlyWhenWatchedToTheEnd) {
  AdScene s({.loadSeconds = 0.5f, .clipSeconds = 2.0f});
  EXPECT_EQ(s.ads.service->LoadCount(), 1) << "the first ad is requested when the controller first runs";
  // 0.6 s is just past the 0.5 s load, so the ad is ready before anyone asks for it.
  s.app.Frames(0.6f);
  ASSERT_TRUE(s.controller->Rewarded()->IsLoaded());

  s.controller->ShowRewardedAd();
  // With an ad already loaded there is nothing to wait for, so the indicator must not even flash
  // up.
  EXPECT_FALSE(s.indicator->IsShowing());
  // The clip reaches the view in the frame after the show, not inside the call itself.
  s.app.Frame();
  ASSERT_TRUE(s.view->IsPlaying());
  EXPECT_EQ(s.app.driver.TextOf("CountdownText").Value(), "Reward in 2");
  // The frame above plus 1.9 s stays just short of the 2 s clip, and the 0.2 s that follow cross
  // its end. The reward has to fall between the two checks.
  s.app.Frames(1.9f);
  EXPECT_EQ(s.rewards, 0);
  s.app.Frames(0.2f);
  EXPECT_EQ(s.rewards, 1);
  EXPECT_TRUE(s.rewardOnMainThread);
  EXPECT_EQ(s.app.driver.TextOf("CountdownText").Value(), "Reward earned");

  // The reward was paid when the clip ended, so closing must leave the count at 1 and not pay it
  // again.
  ASSERT_TRUE(s.app.driver.Tap("AdCloseButton"));
  s.app.Frame();
  EXPECT_FALSE(s.view->IsPlaying());
  EXPECT_EQ(s.ads.service->LoadCount(), 2) << "closing starts the next load in the background";
  EXPECT_EQ(s.rewards, 1);
}

TEST(AdController, ClosingTheClipEarlyGivesNoReward) {
  AdScene s({.loadSeconds = 0.1f, .clipSeconds = 3.0f});
  s.app.Frames(0.2f);
  s.controller->ShowRewardedAd();
  s.app.Frames(1.0f);
  ASSERT_TRUE(s.view->IsPlaying());
  ASSERT_TRUE(s.app.driver.Tap("AdCloseButton"));
  // One second was watched before the close. Three more make 4 s, past the end of the 3 s clip, so
  // a countdown that went on after closing would have paid by now.
  s.app.Frames(3.0f);
  EXPECT_EQ(s.rewards, 0);
  EXPECT_FALSE(s.view->IsPlaying());
}

TEST(AdController, WaitingUserSeesTheIndicatorUntilTheFreshAdShows) {
  AdScene s({.loadSeconds = 0.5f, .clipSeconds = 1.0f});
  s.controller->ShowRewardedAd();  // the first load is still under way
  EXPECT_TRUE(s.indicator->IsShowing());
  EXPECT_TRUE(s.controller->InActiveFlow());
  EXPECT_EQ(s.ads.service->LoadCount(), 2) << "a fresh request";
  // The 0.5 s run from the fresh request. After 0.4 s the user still waits, and after 0.6 s the ad
  // has replaced the indicator and the waiting flow is over.
  s.app.Frames(0.4f);
  EXPECT_TRUE(s.indicator->IsShowing());
  EXPECT_FALSE(s.view->IsPlaying());
  s.app.Frames(0.2f);
  EXPECT_FALSE(s.indicator->IsShowing());
  EXPECT_TRUE(s.view->IsPlaying());
  EXPECT_FALSE(s.controller->InActiveFlow());
}

TEST(AdController, FailedLoadWhileWaitingOffersRetryAndRetryWaitsAgain) {
  LogCapture log;
  AdScene s({.loadSeconds = 0.3f, .failLoading = true, .failMessage = "offline"});
  // Nobody has asked for an ad yet, so this failure is logged with False. The one after
  // ShowRewardedAd is logged with True, and that is the one that opens the popup.
  s.app.Frames(0.4f);
  EXPECT_TRUE(log.Has("Ad loading failed with False: offline")) << "a background failure is only logged";
  EXPECT_FALSE(s.noConnection->IsOpened());

  s.controller->ShowRewardedAd();
  EXPECT_TRUE(s.indicator->IsShowing());
  s.app.Frames(0.4f);
  EXPECT_TRUE(log.Has("Ad loading failed with True: offline"));
  EXPECT_FALSE(s.indicator->IsShowing());
  EXPECT_TRUE(s.noConnection->IsOpened());

  // Retry, now with a connection: the indicator again, a new request, and the ad.
  s.ads.service->Configure({.loadSeconds = 0.3f, .clipSeconds = 1.0f});
  s.app.Frames(0.5f);
  // Counted right before the tap, so that the difference of one below is the request made by Retry
  // and nothing earlier.
  const int loads = s.ads.service->LoadCount();
  ASSERT_TRUE(s.app.driver.Tap("RetryButton"));
  EXPECT_TRUE(s.indicator->IsShowing());
  EXPECT_EQ(s.ads.service->LoadCount(), loads + 1);
  s.app.Frames(0.5f);
  EXPECT_FALSE(s.indicator->IsShowing());
  EXPECT_TRUE(s.view->IsPlaying());
}

// Cancel ends the wait: a load that later succeeds in the background shows nothing.
TEST(AdController, AfterCancelALaterBackgroundLoadShowsNoAd) {
  AdScene s({.loadSeconds = 0.2f, .failLoading = true});
  s.app.Frames(0.3f);
  s.controller->ShowRewardedAd();
  s.app.Frames(0.3f);
  ASSERT_TRUE(s.noConnection->IsOpened());
  s.app.Frames(0.5f);
  ASSERT_TRUE(s.app.driver.Tap("NoConnectionPopup/Dialog/Content/CancelButton"));
  s.app.Frames(0.5f);
  EXPECT_FALSE(s.noConnection->IsOpened());

  s.ads.service->Configure({.loadSeconds = 0.2f});
  // A consent change starts a new request without the user asking for an ad, which makes it a
  // handy background load. It succeeds, but the wait ended with Cancel, so the ad must stay loaded
  // and unseen.
  s.controller->HandleConsentStateChange();
  s.app.Frames(0.5f);
  EXPECT_TRUE(s.controller->Rewarded()->IsLoaded());
  EXPECT_FALSE(s.view->IsPlaying()) << "an ad nobody asked for was shown";
  EXPECT_FALSE(s.indicator->IsShowing());
}

TEST(AdController, EveryHandlerWaitsForTheNextFrameOnTheMainThread) {
  AdScene s({.loadSeconds = 0.1f});
  s.app.Frames(0.2f);
  const auto before = s.controller->Rewarded();
  // Calls the handlers from a second thread, as a service with its own thread would.
  std::thread service([&] {
    s.controller->HandleUserEarnedReward();
    s.controller->HandleRewardedAdClosed();
  });
  // After the join both calls have returned, and no frame has run since. Whatever has changed by
  // now was changed directly on the other thread. The join also keeps the reads below from racing
  // with it.
  service.join();
  EXPECT_EQ(s.rewards, 0) << "the reward ran on the service's thread";
  EXPECT_EQ(s.controller->Rewarded(), before) << "the closed handler replaced the ad off the main thread";
  // A single frame is enough for both waiting handlers: the reward is counted and the closed ad is
  // replaced.
  s.app.Frame();
  EXPECT_EQ(s.rewards, 1);
  EXPECT_TRUE(s.rewardOnMainThread);
  EXPECT_NE(s.controller->Rewarded(), before) << "a closed ad starts the next load";
}

TEST(AdController, RequestsAreNonPersonalisedUnlessConsentAllowsAndFollowAChange) {
  AdScene s({.loadSeconds = 0.1f});
  ASSERT_EQ(s.ads.service->Requests().size(), 1u);
  EXPECT_EQ(s.ads.service->Requests()[0].Extra("npa"), "1") << "no consent answer yet: non-personalised";
  EXPECT_FALSE(s.ads.service->Requests()[0].testDeviceIds.empty());

  // The test swaps the consent question itself. It must be set before the change is announced,
  // since the request goes out within that call. Index 0 is then the start-up request, 1 follows
  // the permission and 2 the refusal.
  s.controller->personalizedAdsAllowed = [] { return true; };
  s.controller->HandleConsentStateChange();
  s.controller->personalizedAdsAllowed = [] { return false; };
  s.controller->HandleConsentStateChange();
  const auto requests = s.ads.service->Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].Extra("npa"), "");
  EXPECT_EQ(requests[2].Extra("npa"), "1");
}

TEST(AdController, TheUsersConsentAnswerReachesTheNextRequest) {
  AdScene s({.loadSeconds = 0.1f});
  // Goes through ConsentController instead of calling the ad controller's handler, so it also
  // proves that the two are connected. Two answers on top of the start-up request make three.
  ConsentController::SetConsentState(ConsentState::Personalized);
  ConsentController::SetConsentState(ConsentState::NonPersonalized);
  const auto requests = s.ads.service->Requests();
  ASSERT_EQ(requests.size(), 3u) << "each answer requests anew";
  EXPECT_EQ(requests[1].Extra("npa"), "");
  EXPECT_EQ(requests[2].Extra("npa"), "1");
}

// The result of an ad replaced by a newer request decides nothing: its failure opens no popup.
TEST(AdController, ResultsOfAReplacedAdAreDropped) {
  AdScene s({.loadSeconds = 1.0f, .failLoading = true});
  s.controller->ShowRewardedAd();  // replaces the first ad; both fail after a second
  s.ads.service->Configure({.loadSeconds = 2.0f});
  s.controller->HandleConsentStateChange();  // replaces it again, and this one will load
  // All three requests start at time 0. At 1.2 s the two replaced ones have failed after their 1
  // s, while the current one needs 2 s. The next wait ends at 2.2 s, when it has loaded and is
  // shown.
  s.app.Frames(1.2f);
  EXPECT_FALSE(s.noConnection->IsOpened());
  EXPECT_TRUE(s.indicator->IsShowing()) << "the user still waits for the current request";
  s.app.Frames(1.0f);
  EXPECT_TRUE(s.view->IsPlaying());
}

TEST(AdController, AnAdReplacedWhileWatchedStillEarnsItsReward) {
  AdScene s({.loadSeconds = 0.1f, .clipSeconds = 1.0f});
  s.app.Frames(0.2f);
  s.controller->ShowRewardedAd();
  s.app.Frame();
  ASSERT_TRUE(s.view->IsPlaying());
  // The controller now holds another ad than the one on screen. Unlike the load result of a
  // replaced ad, the reward of one being watched must still count.
  s.controller->HandleConsentStateChange();  // a new request while the clip plays
  s.app.Frames(1.1f);
  EXPECT_EQ(s.rewards, 1);
  // Holds if either part is false: the finished clip may still be on screen, but the user must not
  // be waiting for an ad at the same time.
  EXPECT_FALSE(s.view->IsPlaying() && s.controller->InActiveFlow());
}

// While the clip plays it owns the screen: no key and no press reaches the rolling screen, its
// zones or the dice beneath, from the moment the ad is shown (before its clip has arrived).
TEST(AdController, NothingBeneathThePlayingClipHearsAKeyOrAPress) {
  AdScene s({.loadSeconds = 0.1f, .clipSeconds = 3.0f});
  auto& ui = UiSystem::Of(s.app.scene);
  auto& nav = s.app.scene.RequireComponent<UIController>(UIController::kObjectName);
  s.app.Frames(0.2f);
  // The positions and the number of dice are taken before the ad is shown, so the presses below
  // aim at where the controls really lie and the count can be compared afterwards.
  const glm::vec2 roll = s.app.driver.CentreOf("RollButton").Value();
  const glm::vec2 plus = s.app.driver.CentreOf("PlusButton").Value();
  const glm::vec2 middle{Screen::Width() * 0.5f, Screen::Height() * 0.5f};
  const int dice = s.app.app.dice->GetAmountOfDice();

  s.controller->ShowRewardedAd();
  ui.KeyDown(Key::Plus);  // in the same frame as the show, before the clip is handed over
  s.app.Frame();
  ASSERT_TRUE(s.view->IsPlaying());
  for (Key key : {Key::Space, Key::Return, Key::Plus, Key::Minus, Key::Escape}) s.app.driver.PressKey(key);
  // (Not the corner of the clip's close button.)
  for (glm::vec2 at : {roll, plus, middle}) {
    s.app.driver.TapAt(at);
    s.app.driver.HoldAt(at, 0.8f);  // long enough to arm a zone beneath
  }
  s.app.Frames(0.5f);
  EXPECT_TRUE(s.view->IsPlaying()) << "nothing closed the clip";
  EXPECT_EQ(nav.CurrentScreen(), UiScreen::Main);
  EXPECT_EQ(s.app.app.dice->GetAmountOfDice(), dice);
  EXPECT_FALSE(s.app.app.dice->IsRolling());
  EXPECT_FALSE(s.app.app.triggers->GetActiveTrigger().has_value());

  // Another 3 s is the whole length of the clip, so it has ended before the close button is
  // tapped.
  s.app.Frames(3.0f);
  ASSERT_TRUE(s.app.driver.Tap("AdCloseButton")) << "the clip's own controls still work";
  EXPECT_FALSE(s.view->IsPlaying());
  // Plus adds a die on the rolling screen. The same key changed nothing during the clip, so
  // exactly one more die shows that the earlier presses were dropped and not saved up.
  s.app.driver.PressKey(Key::Plus);
  EXPECT_EQ(s.app.app.dice->GetAmountOfDice(), dice + 1) << "the keys come back with the screen";
}

TEST(AdController, ASpaceRightAfterTheSideViewsRandomizeDoesNotRoll) {
  AdScene s({.loadSeconds = 0.1f, .clipSeconds = 3.0f});
  s.app.scene.RequireComponent<RandomizeController>("RandomizeController").SetCredits(0);  // shows the side view
  s.app.Frames(0.5f);
  auto& ui = UiSystem::Of(s.app.scene);
  const glm::vec2 at = s.app.driver.CentreOf("SideRandomizeButton").Value();
  // Sent as raw pointer events, so that the release and the Space that follows fall into the same
  // frame with nothing run between them.
  ui.PointerDown(UiSystem::kMousePointer, at);
  s.app.Frame();
  ui.PointerUp(UiSystem::kMousePointer, at);  // the click shows the ad ...
  ui.KeyDown(Key::Space);                     // ... and Space follows in the same frame
  s.app.Frame();
  EXPECT_TRUE(s.view->IsPlaying());
  EXPECT_FALSE(s.app.app.dice->IsRolling());
}

// Every failed load is in the log, also one that a newer request had replaced.
TEST(AdController, AReplacedAdsFailureIsLogged) {
  AdScene s({.loadSeconds = 1.0f, .failLoading = true, .failMessage = "offline"});
  // Starts after the scene is built but before time moves on. Both failures are still a second
  // away, so neither is missed.
  LogCapture log;
  s.controller->HandleConsentStateChange();  // replaces the first ad; both fail
  s.app.Frames(1.2f);
  EXPECT_TRUE(log.HasSubstring("Ad loading failed with False: offline (a newer request had replaced it)"));
  EXPECT_TRUE(log.Has("Ad loading failed with False: offline"));
}

}  // namespace
}  // namespace tumbo
