#pragma once
// The ads service played by a local stand-in that needs no network. Loading takes a moment on
// the service's own thread and then succeeds or, when configured to (the setting
// ads.fail_loading), fails with a network error. A rewarded "video" is a short clip drawn by
// whoever installs a presenter (the app's interface), with a countdown and a close button; the
// reward comes only when the clip was watched to the end, and the ad closes when the viewer
// closes it. Without a presenter a shown ad plays unseen to its end.
//
// Delays count in the app's time handed to Advance once a frame, so a headless run on a manual
// clock sees a load end in the same frame every time: Advance returns once the service's thread
// has done the work that fell due. Every handler and the presenter run on the service's thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AdsService.h"

namespace tumbo {

struct Settings;

struct LocalAdsDesc {
  /// Seconds a load takes (the app's time).
  float loadSeconds = 0.8f;
  /// Length of the rewarded clip in seconds.
  float clipSeconds = 5.0f;
  /// Every load fails with `failMessage`.
  bool failLoading = false;
  std::string failMessage = "Network error: the ad server could not be reached";

  /// The settings' ads.load_seconds and ads.fail_loading over the defaults.
  static LocalAdsDesc FromSettings(const Settings& settings);
};

/// One showing of a clip, handed to the presenter. The two callbacks may be called from any
/// thread; `watchedToEnd` counts only before `closed`, `closed` only once.
struct AdClip {
  float seconds = 0.0f;
  std::function<void()> watchedToEnd;
  std::function<void()> closed;
};

class LocalAdsService final : public AdsService {
 public:
  using Presenter = std::function<void(AdClip clip)>;

  explicit LocalAdsService(const LocalAdsDesc& desc = {});
  ~LocalAdsService() override;
  LocalAdsService(const LocalAdsService&) = delete;
  LocalAdsService& operator=(const LocalAdsService&) = delete;

  void Initialize(std::function<void()> done) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId) override;
  /// Moves the service's time on and waits until the work due by then is done.
  void Advance(float seconds) override;
  [[nodiscard]] bool WaitsForTime() const override;

  /// Changes what later loads and shows do (thread-safe).
  void Configure(const LocalAdsDesc& desc);
  [[nodiscard]] LocalAdsDesc Desc() const;
  /// The clip's presenter, or none (thread-safe; waits for a presenter call in progress).
  /// `showing`, when set, is called on the thread that calls RewardedAd::Show, before the clip
  /// is handed over: the screen belongs to the ad from that moment, as with a real ads SDK.
  void SetPresenter(Presenter presenter, std::function<void()> showing = {});
  /// Every request loaded so far, oldest first (tests read the extras).
  [[nodiscard]] std::vector<AdRequest> Requests() const;
  /// Loads started so far.
  [[nodiscard]] int LoadCount() const;

  /// The process-wide service when it is the local one, else nullptr.
  static LocalAdsService* Current();

 private:
  class Ad;
  struct Job {
    double due = 0.0;
    std::function<void()> work;
    /// The Advance from which on it may run.
    std::uint64_t fromAdvance = 0;
  };
  /// Under _mutex.
  [[nodiscard]] bool Due(const Job& job) const { return job.due <= _now && job.fromAdvance <= _advances; }
  void Post(float delaySeconds, std::function<void()> work);
  void PostAt(double due, std::function<void()> work);
  void Run();
  void ShowAd(const std::shared_ptr<Ad>& ad);

  mutable std::mutex _mutex;
  std::mutex _presenterMutex;  // held while the presenter runs
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<Job> _jobs;  // in order of posting; each runs once due
  double _now = 0.0;
  std::uint64_t _advances = 0;
  bool _busy = false;
  bool _stopping = false;
  LocalAdsDesc _desc;
  Presenter _presenter;  // guarded by _presenterMutex
  std::function<void()> _showing;  // guarded by _presenterMutex
  std::vector<AdRequest> _requests;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);  // the ads' sign that their service still exists
  std::thread _thread;
};

}  // namespace tumbo
