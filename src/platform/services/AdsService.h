#pragma once
// The mobile ads interface the app uses for rewarded ads: initialise, make a rewarded ad for an
// ad unit, attach its handlers, load it with a request (test devices and extra key-value pairs),
// ask whether it is loaded, show it. Every handler is called on a thread of the service, never
// on the caller's; callers hand their work over themselves.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tumbo {

/// What a load asks for: the test devices and the extras (for instance "npa" = "1").
struct AdRequest {
  std::vector<std::string> testDeviceIds;
  std::vector<std::pair<std::string, std::string>> extras;

  /// The value of the extra `key`, or empty.
  [[nodiscard]] std::string Extra(std::string_view key) const;
};

/// The handlers of one rewarded ad; any may be empty. Called on the service's thread.
struct RewardedAdHandlers {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> userEarnedReward;
  std::function<void()> closed;
};

/// One rewarded ad: loads once, shows once.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  /// Replaces the handlers; once it returns, no earlier handler is running or will run.
  virtual void SetHandlers(RewardedAdHandlers handlers) = 0;
  /// Starts loading; ends in `loaded` or `failedToLoad`.
  virtual void LoadAd(const AdRequest& request) = 0;
  /// Loaded and not shown yet (any thread).
  [[nodiscard]] virtual bool IsLoaded() const = 0;
  /// Shows a loaded ad: `userEarnedReward` when it was watched to the end, then `closed`. Not
  /// loaded: nothing happens.
  virtual void Show() = 0;
};

class AdsService {
 public:
  virtual ~AdsService() = default;
  /// Initialises the service; `done` runs on the service's thread.
  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId) = 0;
  /// Lets `seconds` of the app's time pass for the service (main thread, once a frame); a service
  /// on real time ignores it.
  virtual void Advance(float seconds) = 0;
  /// Work falls due later in the app's time (a load under way): the caller of Advance keeps
  /// frames coming until it has, or a sleeping app would never see the ad load.
  [[nodiscard]] virtual bool WaitsForTime() const { return false; }

  /// The process-wide service: the local one (LocalAdsService), configured from the settings in
  /// force, made on first use.
  static AdsService& Current();
  /// Replaces the process-wide service (tests); nullptr = made anew from the settings on next use.
  static void Install(std::unique_ptr<AdsService> service);
};

}  // namespace tumbo
