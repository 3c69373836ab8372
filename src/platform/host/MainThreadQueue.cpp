/*
 * Passes callbacks between threads through one mutex-guarded deque: posts append at the back, and
 * the main thread's drain moves single pieces off the front.
 */
#include "platform/host/MainThreadQueue.h"

#include <cstdio>
#include <string>

namespace tumbo {

void MainThreadQueue::Post(std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(work));
  }
  // Comes after the push: a wake sent first could be used up by a frame that drains the queue
  // before the work is in it, and the loop would then sleep on.
  if (_requests) _requests->Wake();
}

void MainThreadQueue::RunPending() {
  TUMBO_ASSERT_MAIN_THREAD();
  for (std::size_t ran = 0;; ++ran) {
    std::function<void()> work;
    {
      std::lock_guard lock(_mutex);
      // Tested before the limit, so exactly 10000 pieces drain without the warning.
      if (_pending.empty()) return;
      if (ran == kMaxPerDrain) {
        std::string line = "Main-thread queue: " + std::to_string(_pending.size()) +
                           " callbacks left for the next frame after " + std::to_string(kMaxPerDrain) +
                           " in this one (work that keeps queueing more?)";
        if (warn) {
          warn(line);
        } else {
          std::fprintf(stderr, "%s\n", line.c_str());
        }
        return;
      }
      work = std::move(_pending.front());
      _pending.pop_front();
    }
    if (work) work();
  }
}

std::size_t MainThreadQueue::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _pending.size();
}

MainThreadQueue& MainThreadQueue::Of(Scene& scene) {
  if (auto* queue = scene.GetSystem<MainThreadQueue>()) return *queue;
  return scene.AddSystem(std::make_unique<MainThreadQueue>(&FrameRequests::Of(scene)));
}

}  // namespace tumbo
