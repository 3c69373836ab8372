/*
 * Plays rewarded ads as jobs on one worker thread, due by a clock that only Advance moves.
 * Loading, showing and every handler call become jobs; Run takes them out one at a time and runs
 * them without the queue lock, while Advance waits until nothing due is left. An ad refers to its
 * service by plain reference and checks a weak sign of the service's life before using it. Queue,
 * presenter and each ad's handlers have separate locks.
 */
#include "platform/services/LocalAdsService.h"

#include <algorithm>
#include <atomic>

#include "platform/settings/Settings.h"

namespace tumbo {

// The first matching key wins; a missing key gives an empty string, just like an empty value.
std::string AdRequest::Extra(std::string_view key) const {
  for (const auto& [k, v] : extras)
    if (k == key) return v;
  return {};
}

LocalAdsDesc LocalAdsDesc::FromSettings(const Settings& settings) {
  LocalAdsDesc desc;
  desc.loadSeconds = settings.adLoadSeconds;
  desc.failLoading = settings.adFailLoading;
  return desc;
}

// One rewarded ad. Its handlers run under `_handlersMutex`, so SetHandlers waits for a handler in
// progress and no replaced handler runs afterwards.
class LocalAdsService::Ad final : public RewardedAd, public std::enable_shared_from_this<Ad> {
 public:
  Ad(LocalAdsService& service, std::weak_ptr<void> serviceAlive)
      : _service(service), _serviceAlive(std::move(serviceAlive)) {}

  void SetHandlers(RewardedAdHandlers handlers) override {
    std::lock_guard lock(_handlersMutex);
    _handlers = std::move(handlers);
  }

  void LoadAd(const AdRequest& request) override {
    if (_serviceAlive.expired()) return;
    bool expected = false;
    // The flag is never cleared, so an ad whose load failed cannot load again; a new ad is needed.
    if (!_loadStarted.compare_exchange_strong(expected, true)) return;  // loads once
    LocalAdsDesc desc;
    {
      std::lock_guard lock(_service._mutex);
      _service._requests.push_back(request);
      // Copied at the start of the load, so a later Configure changes neither its delay nor its
      // outcome.
      desc = _service._desc;
    }
    _service.Post(desc.loadSeconds, [self = shared_from_this(), desc] {
      if (desc.failLoading) {
        self->Raise([&desc](const RewardedAdHandlers& h) {
          if (h.failedToLoad) h.failedToLoad(desc.failMessage);
        });
        return;
      }
      // Set before the handler runs, so that `loaded` may call Show directly.
      self->_loaded = true;
      self->Raise([](const RewardedAdHandlers& h) {
        if (h.loaded) h.loaded();
      });
    });
  }

  [[nodiscard]] bool IsLoaded() const override { return _loaded; }

  void Show() override {
    if (_serviceAlive.expired()) return;
    bool expected = true;
    if (!_loaded.compare_exchange_strong(expected, false)) return;  // not loaded, or shown already
    _service.ShowAd(shared_from_this());
  }

  void Raise(const std::function<void(const RewardedAdHandlers&)>& call) {
    // Not recursive: a handler must not call SetHandlers on its own ad.
    std::lock_guard lock(_handlersMutex);
    call(_handlers);
  }

 private:
  LocalAdsService& _service;
  std::weak_ptr<void> _serviceAlive;
  std::mutex _handlersMutex;
  RewardedAdHandlers _handlers;
  std::atomic<bool> _loadStarted{false};
  std::atomic<bool> _loaded{false};
};

// _thread is the last member, so everything Run uses is built before the thread starts.
LocalAdsService::LocalAdsService(const LocalAdsDesc& desc) : _desc(desc), _thread([this] { Run(); }) {}

LocalAdsService::~LocalAdsService() {
  // Dropped first, so that LoadAd, Show and the clip callbacks return early from now on. Jobs
  // still queued are discarded, because Run returns as soon as it sees _stopping.
  _alive.reset();
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  _thread.join();
}

void LocalAdsService::Configure(const LocalAdsDesc& desc) {
  std::lock_guard lock(_mutex);
  _desc = desc;
}

LocalAdsDesc LocalAdsService::Desc() const {
  std::lock_guard lock(_mutex);
  return _desc;
}

void LocalAdsService::SetPresenter(Presenter presenter, std::function<void()> showing) {
  std::lock_guard lock(_presenterMutex);
  _presenter = std::move(presenter);
  _showing = std::move(showing);
}

std::vector<AdRequest> LocalAdsService::Requests() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

int LocalAdsService::LoadCount() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(_requests.size());
}

void LocalAdsService::Initialize(std::function<void()> done) {
  Post(0.0f, [done = std::move(done)] {
    if (done) done();
  });
}

std::shared_ptr<RewardedAd> LocalAdsService::CreateRewardedAd(std::string /*adUnitId*/) {
  return std::make_shared<Ad>(*this, _alive);
}

void LocalAdsService::Post(float delaySeconds, std::function<void()> work) {
  double due;
  {
    std::lock_guard lock(_mutex);
    due = _now + std::max(0.0f, delaySeconds);
  }
  PostAt(due, std::move(work));
}

void LocalAdsService::PostAt(double due, std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    // Work the app asks for between frames starts in the next Advance, never at once on the
    // service's thread: the frame it lands in does not depend on how the threads were scheduled.
    const bool fromService = std::this_thread::get_id() == _thread.get_id();
    // With _advances at 4, a job from the app's thread gets 5 and waits for the next Advance; one
    // posted by a running job gets 4 and can still run within the current Advance.
    _jobs.push_back({due, std::move(work), fromService ? _advances : _advances + 1});
  }
  _wake.notify_all();
}

void LocalAdsService::Advance(float seconds) {
  std::unique_lock lock(_mutex);
  _now += std::max(0.0f, seconds);
  ++_advances;
  _wake.notify_all();
  // A running job has already left _jobs, so _busy must be checked as well. Jobs that post further
  // due work extend this wait, which is why a job must not wait for the thread that calls Advance.
  _idle.wait(lock, [this] {
    if (_stopping) return true;
    if (_busy) return false;
    return std::none_of(_jobs.begin(), _jobs.end(), [this](const Job& job) { return Due(job); });
  });
}

bool LocalAdsService::WaitsForTime() const {
  std::lock_guard lock(_mutex);
  return !_jobs.empty();
}

void LocalAdsService::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    auto due = _jobs.end();
    _wake.wait(lock, [&] {
      // Takes the first due job in posting order, not the one with the earliest time: if jobs for
      // 3.0 and 2.0 were posted in that order and one Advance passes both, the 3.0 job runs first.
      // The iterator stays valid because the lock is held until the erase.
      due = std::find_if(_jobs.begin(), _jobs.end(), [this](const Job& job) { return Due(job); });
      return _stopping || due != _jobs.end();
    });
    if (_stopping) return;
    std::function<void()> work = std::move(due->work);
    _jobs.erase(due);
    _busy = true;
    lock.unlock();
    // Runs unlocked because work may post further jobs, which takes _mutex.
    work();
    lock.lock();
    _busy = false;
    _idle.notify_all();
  }
}

void LocalAdsService::ShowAd(const std::shared_ptr<Ad>& ad) {
  std::function<void()> showing;
  {
    std::lock_guard presenting(_presenterMutex);
    showing = _showing;
  }
  if (showing) showing();
  float clipSeconds;
  double shownAt;
  {
    std::lock_guard lock(_mutex);
    clipSeconds = _desc.clipSeconds;
    // The time of Show, not of the job below, fixes the end of an unseen clip: shown at 10 with a
    // 5 second clip, it ends at 15 even if the job runs at 10.5.
    shownAt = _now;
  }
  Post(0.0f, [this, ad, clipSeconds, shownAt] {
    // Held across the presenter call below, so the presenter must not call SetPresenter itself.
    std::unique_lock presenting(_presenterMutex);
    if (!_presenter) {
      presenting.unlock();
      // Nobody watches: the clip runs to its end unseen.
      PostAt(shownAt + clipSeconds, [ad] {
        ad->Raise([](const RewardedAdHandlers& h) {
          if (h.userEarnedReward) h.userEarnedReward();
        });
        ad->Raise([](const RewardedAdHandlers& h) {
          if (h.closed) h.closed();
        });
      });
      return;
    }
    // What the viewer did, guarded by _mutex: the reward counts only before the close.
    struct Viewing {
      bool watched = false;
      bool closed = false;
    };
    auto viewing = std::make_shared<Viewing>();
    std::weak_ptr<void> alive = _alive;
    AdClip clip;
    clip.seconds = clipSeconds;
    clip.watchedToEnd = [this, alive, ad, viewing] {
      if (alive.expired()) return;
      {
        std::lock_guard lock(_mutex);
        if (viewing->watched || viewing->closed) return;
        viewing->watched = true;
      }
      // Posted instead of raised here, since the viewer's callback may come from another thread
      // and handlers belong on the service's.
      Post(0.0f, [ad] {
        ad->Raise([](const RewardedAdHandlers& h) {
          if (h.userEarnedReward) h.userEarnedReward();
        });
      });
    };
    clip.closed = [this, alive, ad, viewing] {
      if (alive.expired()) return;
      {
        std::lock_guard lock(_mutex);
        if (viewing->closed) return;
        viewing->closed = true;
      }
      Post(0.0f, [ad] {
        ad->Raise([](const RewardedAdHandlers& h) {
          if (h.closed) h.closed();
        });
      });
    };
    _presenter(std::move(clip));
  });
}

namespace {

std::mutex gCurrentMutex;
std::unique_ptr<AdsService> gCurrent;

}  // namespace

AdsService& AdsService::Current() {
  std::lock_guard lock(gCurrentMutex);
  if (!gCurrent) gCurrent = std::make_unique<LocalAdsService>(LocalAdsDesc::FromSettings(Settings::Current()));
  return *gCurrent;
}

void AdsService::Install(std::unique_ptr<AdsService> service) {
  // Destroyed after the inner block has released the lock: the old service joins its thread, and a
  // job there that calls Current would otherwise block forever. References from earlier Current
  // calls end here.
  std::unique_ptr<AdsService> old;
  {
    std::lock_guard lock(gCurrentMutex);
    old = std::move(gCurrent);
    gCurrent = std::move(service);
  }
}

LocalAdsService* LocalAdsService::Current() { return dynamic_cast<LocalAdsService*>(&AdsService::Current()); }

}  // namespace tumbo
