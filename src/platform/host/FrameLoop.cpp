#include "platform/host/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tumbo {

double SteadyFrameClock::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadyFrameClock::SleepFor(double seconds) {
#ifdef __EMSCRIPTEN__
  // The browser's animation frame paces the loop; sleeping on its thread would only spin.
  (void)seconds;
#else
  if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
#endif
}

FrameLoop::FrameLoop(Scene& scene, FrameEventSource& events, FrameClock& clock, DrawFrame draw,
                     const FrameLoopDesc& desc)
    : _scene(scene),
      _events(events),
      _clock(clock),
      _draw(std::move(draw)),
      _desc(desc),
      _requests(FrameRequests::Of(scene)),
      _period(1.0 / std::max(desc.rate, 1.0)) {
  TUMBO_ASSERT(static_cast<bool>(_draw), "a frame loop needs a function that draws the frame");
  _requests.SetWaker([this] { _events.Wake(); });
}

FrameLoop::~FrameLoop() { _requests.SetWaker(nullptr); }

bool FrameLoop::RunOnce() {
  bool input = _events.Poll();
  if (_events.QuitRequested()) return false;
  if (!_first && !input && !_requests.FrameWanted()) {
    ++_sleeps;
    _slept = true;
    if (_beforeSleep) _beforeSleep();
    _events.Wait();
    return true;
  }

  double now = _clock.Now();
  // Our own pacing only where nothing else paces the frames: presenting that waits for the
  // display's refresh makes the busy time about one period.
  if (!_first && !_slept && _busy < 0.85 * _period) {
    double due = _lastStart + _period;
    if (now < due) {
      _clock.SleepFor(due - now);
      now = _clock.Now();
    }
  }
  float dt = static_cast<float>(_period);
  if (!_first && !_slept) {
    dt = std::min(static_cast<float>(now - _lastStart), _desc.maxDeltaTime);
    ++_continuousFrames;
    _continuousSeconds += now - _lastStart;
  }
  _lastStart = now;
  _first = false;
  _slept = false;

  if (_beforeTick) _beforeTick();
  _scene.Tick(dt);
  _draw();
  // A picture that differs from the last one wants the next frame (see FrameRequests).
  _requests.FrameDrawn();
  ++_frames;
  double busy = _clock.Now() - now;
  _busy = _frames == 1 ? busy : _busy + (busy - _busy) * 0.25;
  return true;
}

}  // namespace tumbo
