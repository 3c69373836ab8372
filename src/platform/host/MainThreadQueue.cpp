#include "platform/host/MainThreadQueue.h"

namespace tumbo {

void MainThreadQueue::Post(std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(work));
  }
  if (_requests) _requests->Wake();
}

void MainThreadQueue::RunPending() {
  TUMBO_ASSERT_MAIN_THREAD();
  {
    std::lock_guard lock(_mutex);
    if (_pending.empty()) return;
    _running.swap(_pending);
  }
  for (auto& work : _running) work();
  _running.clear();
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
