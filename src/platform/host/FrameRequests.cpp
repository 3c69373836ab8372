#include "platform/host/FrameRequests.h"

#include <algorithm>

namespace tumbo {

FrameRequests& FrameRequests::Of(Scene& scene) {
  if (auto* r = scene.GetSystem<FrameRequests>()) return *r;
  return scene.AddSystem(std::make_unique<FrameRequests>(scene));
}

void FrameRequests::RequestFrames(float seconds) {
  TUMBO_ASSERT_MAIN_THREAD();
  // During frame N FrameCount() is N, between frames it is the last frame's: either way the
  // frame wanted is the next one.
  _wantedFrame = std::max(_wantedFrame, _scene.FrameCount() + 1);
  if (seconds > 0.0f) _until = std::max(_until, _scene.Time() + static_cast<double>(seconds));
}

void FrameRequests::Wake() {
  _woken.store(true);
  std::lock_guard lock(_wakerMutex);
  if (_waker) _waker();
}

bool FrameRequests::FrameWanted() const {
  return _woken.load() || _wantedFrame > _scene.FrameCount() || _scene.Time() < _until;
}

void FrameRequests::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(_wakerMutex);
  _waker = std::move(waker);
}

// A wake asks for one frame: the frame now starting is it (it drains the main-thread queue).
void FrameRequests::BeforeFrame(float) { _woken.store(false); }

}  // namespace tumbo
