/*
 * Runs review requests and launches as jobs on one worker thread, in queue order, and reports each
 * outcome from that thread. Information ids count up from 1; a launch is accepted only for an id
 * that was handed out and not yet spent. With a presenter, a launch stays open until the card's
 * dismissal queues its completion; without one, the completion is queued with the configured
 * delay.
 */
#include "platform/services/StoreReviewService.h"

#include <algorithm>
#include <chrono>

namespace tumbo {

StoreReviewService::StoreReviewService(const StoreReviewDesc& desc) : _desc(desc), _thread([this] { Run(); }) {}

// Jobs still queued run to their end before the join returns, delays included.
StoreReviewService::~StoreReviewService() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  _thread.join();
}

void StoreReviewService::Configure(const StoreReviewDesc& desc) {
  std::lock_guard lock(_mutex);
  _desc = desc;
}

// Waits for a presenter call in progress, so a presenter removed here is never called again.
void StoreReviewService::SetPresenter(Presenter presenter) {
  std::lock_guard lock(_presenterMutex);
  _presenter = std::move(presenter);
}

int StoreReviewService::CompletedLaunches() const {
  std::lock_guard lock(_mutex);
  return _completedLaunches;
}

void StoreReviewService::Post(Job job) {
  {
    std::lock_guard lock(_mutex);
    _jobs.push_back(std::move(job));
  }
  _wake.notify_all();
}

void StoreReviewService::Drain() {
  std::unique_lock lock(_mutex);
  // Cards on screen count here, so this blocks until they are dismissed. While steps are held and
  // some are queued, it blocks until the release.
  _idle.wait(lock, [this] { return (_jobs.empty() && !_busy && _pendingCards == 0) || _stopping; });
}

void StoreReviewService::WaitForQueuedSteps() {
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return (_jobs.empty() && !_busy) || _stopping; });
}

void StoreReviewService::Hold(bool held) {
  {
    std::lock_guard lock(_mutex);
    _held = held;
  }
  _wake.notify_all();
}

void StoreReviewService::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stopping || (!_held && !_jobs.empty()); });
    // Stopping overrides Hold: the loop goes on until the queue is empty, even while held.
    if (_jobs.empty()) return;  // stopping, nothing left
    Job job = std::move(_jobs.front());
    _jobs.pop_front();
    _busy = true;
    lock.unlock();
    // Sleeps on the only worker, so a job with a 2 second delay also holds back a job without
    // delay queued behind it.
    if (job.delaySeconds > 0.0f)
      std::this_thread::sleep_for(std::chrono::duration<float>(job.delaySeconds));
    job.work();
    lock.lock();
    _busy = false;
    _idle.notify_all();
  }
}

void StoreReviewService::RequestReviewFlow(RequestCompleted done) {
  float delay;
  {
    std::lock_guard lock(_mutex);
    delay = _desc.requestSeconds;
  }
  Post({delay, [this, done = std::move(done)] {
          std::optional<ReviewInfo> info;
          {
            std::lock_guard lock(_mutex);
            // Read when the job runs, whereas the delay was read at the call: a Configure in
            // between changes the outcome but not the delay.
            if (!_desc.failRequests) {
              // The first success hands out id 1 and leaves _nextInfo at 2 and _issuedUpTo at 1.
              info = ReviewInfo{_nextInfo++};
              _issuedUpTo = info->id;
            }
          }
          if (info) {
            done(ReviewErrorCode::NoError, info);
          } else {
            done(ReviewErrorCode::ErrorRequestingFlow, std::nullopt);
          }
        }});
}

void StoreReviewService::LaunchReviewFlow(ReviewInfo info, LaunchCompleted done) {
  float delay;
  {
    std::lock_guard lock(_mutex);
    delay = _desc.launchSeconds;
  }
  auto shared = std::make_shared<LaunchCompleted>(std::move(done));
  Post({0.0f, [this, info, shared, delay] {
          bool fail;
          {
            std::lock_guard lock(_mutex);
            // With _issuedUpTo at 2 and 1 in _used, only id 2 passes: 0 is the unset default, 1 is
            // spent and 3 was never issued. Checking and marking under one lock lets an id pass
            // once.
            fail = _desc.failLaunches || info.id == 0 || info.id > _issuedUpTo ||
                   std::find(_used.begin(), _used.end(), info.id) != _used.end();
            if (!fail) _used.push_back(info.id);
          }
          if (fail) {
            (*shared)(ReviewErrorCode::ErrorLaunchingFlow);
            return;
          }
          auto complete = [this, shared] {
            {
              std::lock_guard lock(_mutex);
              ++_completedLaunches;
            }
            (*shared)(ReviewErrorCode::NoError);
          };
          std::unique_lock presenting(_presenterMutex);
          if (!_presenter) {
            presenting.unlock();
            Post({delay, complete});
            return;
          }
          {
            std::lock_guard lock(_mutex);
            // Counted before the card appears, so Drain keeps waiting once this job has ended.
            ++_pendingCards;
          }
          // The card's dismissal may come from any thread; the completion still runs here.
          _presenter([this, complete] {
            Post({0.0f, [this, complete] {
                    // Must come before the lock, because it takes _mutex itself.
                    complete();
                    std::lock_guard lock(_mutex);
                    --_pendingCards;
                    _idle.notify_all();
                  }});
          });
        }});
}

namespace {

std::mutex gCurrentMutex;
std::unique_ptr<StoreReviewService> gCurrent;

}  // namespace

StoreReviewService& StoreReviewService::Current() {
  std::lock_guard lock(gCurrentMutex);
  if (!gCurrent) gCurrent = std::make_unique<StoreReviewService>();
  return *gCurrent;
}

// With nullptr the slot stays empty and the next Current makes a default service. References
// obtained earlier must not be used afterwards.
void StoreReviewService::Install(std::unique_ptr<StoreReviewService> service) {
  std::unique_ptr<StoreReviewService> old;
  {
    std::lock_guard lock(gCurrentMutex);
    old = std::move(gCurrent);
    gCurrent = std::move(service);
  }
  // `old` joins its thread here, outside the lock.
}

}  // namespace tumbo
