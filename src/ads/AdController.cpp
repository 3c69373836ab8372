#include "ads/AdController.h"

#include <mutex>

#include "platform/host/FrameRequests.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "services/ConsentController.h"
#include "shell/LoadingIndicator.h"
#include "dialogs/NoConnectionPopup.h"

namespace tumbo {

struct AdController::Relay {
  std::mutex mutex;
  AdController* owner = nullptr;

  template <class Call>
  void Reach(Call&& call) {
    std::lock_guard lock(mutex);
    if (owner) call(*owner);
  }
};

void AdController::OnCreated() {
  AsyncComponent::OnCreated();
  _relay = std::make_shared<Relay>();
  _relay->owner = this;
  _service = &AdsService::Current();
  if (NoConnectionPopup* popup = noConnectionPopup.Get()) popup->Initialize();
  // Personalised ads only with the user's consent where the region asks for it; a new answer
  // requests anew so the ad in stock carries it.
  if (!personalizedAdsAllowed) personalizedAdsAllowed = [] { return !ConsentController::NonPersonalizedAdsRequired(); };
  ConsentController::OnConsentStateChangedListener.Subscribe(*this, [this](ConsentState) { HandleConsentStateChange(); });
}

void AdController::OnFirstActive() {
  _service->Initialize([] {});
  RequestRewarded();
}

void AdController::OnUpdate(float dt) {
  _service->Advance(dt);
  // The local service's loads run on the app's time, which stands still while no frame comes.
  if (_service->WaitsForTime()) FrameRequests::Of(GetScene()).RequestFrames();
}

void AdController::OnDestroyed() {
  {
    std::lock_guard lock(_relay->mutex);
    _relay->owner = nullptr;
  }
  if (_rewarded) _rewarded->SetHandlers({});
  AsyncComponent::OnDestroyed();
}

AdRequest AdController::getAdRequest() const {
  AdRequest request;
  request.testDeviceIds.push_back(Settings::Current().testDeviceId);
  const bool personalized = personalizedAdsAllowed && personalizedAdsAllowed();
  if (!personalized) request.extras.emplace_back("npa", "1");
  return request;
}

void AdController::RequestRewarded() {
  // A replaced ad keeps its handlers: its load result is dropped on the main thread, but an ad
  // being watched still earns its reward and closes.
  _rewarded = _service->CreateRewardedAd(Settings::Current().rewardedAdUnitId);
  const RewardedAd* ad = _rewarded.get();
  std::shared_ptr<Relay> relay = _relay;
  RewardedAdHandlers handlers;
  handlers.closed = [relay] { relay->Reach([](AdController& c) { c.HandleRewardedAdClosed(); }); };
  handlers.userEarnedReward = [relay] { relay->Reach([](AdController& c) { c.HandleUserEarnedReward(); }); };
  handlers.failedToLoad = [relay, ad](const std::string& message) {
    relay->Reach([ad, &message](AdController& c) { c.HandleRewardedAdFailedToLoad(ad, message); });
  };
  handlers.loaded = [relay, ad] { relay->Reach([ad](AdController& c) { c.HandleRewardedAdLoaded(ad); }); };
  _rewarded->SetHandlers(std::move(handlers));
  _rewarded->LoadAd(getAdRequest());
}

void AdController::ShowRewardedAd() {
  if (_rewarded && _rewarded->IsLoaded()) {
    _rewarded->Show();
    return;
  }
  if (LoadingIndicator* indicator = loadingIndicator.Get()) indicator->Show();
  _inActiveFlow = true;
  RequestRewarded();
}

void AdController::HandleConsentStateChange() { RequestRewarded(); }

void AdController::HandleRewardedAdLoaded(const RewardedAd* ad) {
  RunOnMainThread([this, ad] {
    if (ad != _rewarded.get()) return;
    if (LoadingIndicator* indicator = loadingIndicator.Get(); indicator && indicator->IsShowing()) indicator->Hide();
    if (_inActiveFlow) {
      _rewarded->Show();
      _inActiveFlow = false;
    }
  });
}

void AdController::HandleRewardedAdFailedToLoad(const RewardedAd* ad, const std::string& message) {
  RunOnMainThread([this, ad, message] {
    if (ad != _rewarded.get()) {
      // A newer request replaced this one and nobody waits for it; the failure is still worth
      // knowing (a network down shows here first).
      Log::Warning("Ad loading failed with False: " + message + " (a newer request had replaced it)");
      return;
    }
    Log::Warning(std::string("Ad loading failed with ") + (_inActiveFlow ? "True" : "False") + ": " + message);
    if (LoadingIndicator* indicator = loadingIndicator.Get(); indicator && indicator->IsShowing()) indicator->Hide();
    if (!_inActiveFlow) return;
    // The wait ends here: retry starts a new one, cancel leaves none behind.
    _inActiveFlow = false;
    if (NoConnectionPopup* popup = noConnectionPopup.Get()) popup->Open([this] { ShowRewardedAd(); });
  });
}

void AdController::HandleUserEarnedReward() {
  RunOnMainThread([this] { OnRewardEarnedListener.Invoke(); });
}

// Handed over like the rest: the new request replaces `_rewarded`, which the main thread reads.
void AdController::HandleRewardedAdClosed() {
  RunOnMainThread([this] { RequestRewarded(); });
}

}  // namespace tumbo
