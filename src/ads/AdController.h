#pragma once
// Rewarded ads (object "AdController"): keeps one rewarded ad loading or loaded in the
// background, shows it on request, shows the loading indicator while the user waits for one,
// offers the no-connection popup with retry when none could be loaded, and raises
// OnRewardEarnedListener when the ads service reports the reward. The service calls back on its
// own thread; every handler only hands its work to the main thread (RunOnMainThread), where it
// runs in the next frame.
//
// Results of an ad that has since been replaced by a newer request are dropped (its load no
// longer decides anything); its reward still counts. Cancelling the no-connection popup ends the
// user's wait, so a later background load shows nothing nobody asked for.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/Event.h"
#include "platform/host/SceneObject.h"
#include "platform/services/AdsService.h"
#include "services/AsyncComponent.h"

namespace tumbo {

class LoadingIndicator;
class NoConnectionPopup;

class AdController final : public AsyncComponent {
 public:
  static constexpr std::string_view kObjectName = "AdController";

  /// Raised on the main thread when an ad was watched to the end.
  Event<> OnRewardEarnedListener;
  /// Set by the scene before the controller is created.
  ComponentRef<NoConnectionPopup> noConnectionPopup;
  ComponentRef<LoadingIndicator> loadingIndicator;
  /// Whether requests may be personalised; called on the main thread. Left empty, the consent
  /// owner's answer is used (consent required and not given: every request carries "npa" = "1").
  std::function<bool()> personalizedAdsAllowed;

  /// The user wants a credit: show the loaded ad, or wait for a fresh one with the indicator.
  void ShowRewardedAd();
  /// The consent choice changed: request anew, so the ad in stock carries the current flag.
  void HandleConsentStateChange();
  /// The request of every load: the test devices and, unless personalised ads are allowed,
  /// "npa" = "1".
  [[nodiscard]] AdRequest getAdRequest() const;

  // The service's handlers (any thread): each hands its work to the main thread.
  void HandleRewardedAdLoaded(const RewardedAd* ad);
  void HandleRewardedAdFailedToLoad(const RewardedAd* ad, const std::string& message);
  void HandleUserEarnedReward();
  void HandleRewardedAdClosed();

  /// The user asked for an ad while none was ready and still waits for one.
  [[nodiscard]] bool InActiveFlow() const { return _inActiveFlow; }
  [[nodiscard]] const std::shared_ptr<RewardedAd>& Rewarded() const { return _rewarded; }

  void OnCreated() override;
  void OnFirstActive() override;
  /// Hands the frame's time to the ads service.
  void OnUpdate(float dt) override;
  void OnDestroyed() override;

 private:
  friend class SceneObject;
  AdController() = default;
  struct Relay;

  void RequestRewarded();

  AdsService* _service = nullptr;
  std::shared_ptr<RewardedAd> _rewarded;
  bool _inActiveFlow = false;
  // The handlers' way in: cleared on destroy, under its lock, so no service thread reaches a
  // destroyed controller.
  std::shared_ptr<Relay> _relay;
};

}  // namespace tumbo
