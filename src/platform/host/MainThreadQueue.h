#pragma once
// Work handed to the main thread from other threads (ads events, review completions, HTTP).
// Post from any thread; the queue runs everything posted so far at the end of the next frame,
// after the tweens, in the order posted. A post wakes a sleeping frame loop.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/host/FrameRequests.h"
#include "platform/host/Scene.h"

namespace tumbo {

class MainThreadQueue final : public SceneSystem {
 public:
  /// `requests` (may be null) is woken by every post so the next frame comes at once.
  explicit MainThreadQueue(FrameRequests* requests = nullptr) : _requests(requests) {}

  /// Thread-safe. The work runs on the main thread during a later Tick.
  void Post(std::function<void()> work);
  /// Runs what was posted before this call (work posted while running waits for the next frame).
  void RunPending();
  [[nodiscard]] std::size_t PendingCount() const;

  void AfterFrame(float) override { RunPending(); }

  /// The queue registered on the scene, created on first use.
  static MainThreadQueue& Of(Scene& scene);

 private:
  FrameRequests* _requests;
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _pending;
  std::vector<std::function<void()>> _running;  // reused: no allocation in a quiet frame
};

}  // namespace tumbo
