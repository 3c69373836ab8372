#pragma once
// Work handed to the main thread from other threads (ads events, review completions, HTTP): the
// app's one hand-off. Post from any thread; at the end of the next frame, after the tweens, the
// queue runs the work in the order posted, outside its lock, and work posted while it runs (by
// the work itself, say) in the same drain. Empty work is skipped. A drain stops after
// kMaxPerDrain pieces so work that keeps posting more cannot hold the frame for ever; the rest
// runs in the next frame, and the log says so. A post wakes a sleeping frame loop.

#include <deque>
#include <functional>
#include <string>
#include <mutex>
#include <vector>

#include "platform/host/FrameRequests.h"
#include "platform/host/Scene.h"

namespace tumbo {

class MainThreadQueue final : public SceneSystem {
 public:
  static constexpr std::size_t kMaxPerDrain = 10000;

  /// Hears the line about work left for the next frame (the app routes it to its log; stderr
  /// when unset). Main thread.
  std::function<void(const std::string&)> warn;

  /// `requests` (may be null) is woken by every post so the next frame comes at once.
  explicit MainThreadQueue(FrameRequests* requests = nullptr) : _requests(requests) {}

  /// Thread-safe. The work runs on the main thread during a later Tick.
  void Post(std::function<void()> work);
  /// Runs what is queued, and what that queues, up to kMaxPerDrain pieces. Main thread.
  void RunPending();
  [[nodiscard]] std::size_t PendingCount() const;

  void AfterFrame(float) override { RunPending(); }

  /// The queue registered on the scene, created on first use.
  static MainThreadQueue& Of(Scene& scene);

 private:
  FrameRequests* _requests;
  mutable std::mutex _mutex;
  std::deque<std::function<void()>> _pending;
};

}  // namespace tumbo
