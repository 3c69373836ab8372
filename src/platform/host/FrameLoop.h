#pragma once
// The app's frame loop: draws a frame only when one is wanted (input or a window event arrived,
// something asked through FrameRequests, work was handed to the main thread) and sleeps on the
// event source otherwise. Frames are paced to `rate` per second by the loop's own clock unless
// something else already paces them (presenting waits for the display's refresh, or the frames
// take longer than the period anyway).
//
// Scene time stands still while the loop sleeps: the first frame after a sleep advances it by
// one period, not by the time slept, so a throw started by that frame's input does not jump.

#include <cstdint>
#include <functional>

#include "platform/host/FrameRequests.h"
#include "platform/host/Scene.h"

namespace tumbo {

/// Where the loop gets its events and waits for them (a window's queue, a test's script).
class FrameEventSource {
 public:
  virtual ~FrameEventSource() = default;
  /// Handles every pending event; true when there was any.
  virtual bool Poll() = 0;
  /// Blocks until an event is pending or Wake was called (it need not handle the event).
  virtual void Wait() = 0;
  /// Any thread: makes a Wait in progress, or the next one, return at once.
  virtual void Wake() = 0;
  /// True once closing was asked for (window closed, SIGTERM).
  [[nodiscard]] virtual bool QuitRequested() const = 0;
};

/// The loop's steady clock, injectable so tests drive time.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  /// Seconds from an arbitrary start.
  [[nodiscard]] virtual double Now() const = 0;
  virtual void SleepFor(double seconds) = 0;
};

/// std::chrono::steady_clock and std::this_thread::sleep_for.
class SteadyFrameClock final : public FrameClock {
 public:
  [[nodiscard]] double Now() const override;
  void SleepFor(double seconds) override;
};

struct FrameLoopDesc {
  /// Frames per second to pace to: the display's refresh rate when known, else 60.
  double rate = 60.0;
  /// Longest frame time handed to Scene::Tick (a stall counts as one short frame), seconds.
  float maxDeltaTime = 0.1f;
};

class FrameLoop {
 public:
  /// Draws and presents the frame the scene is in after its Tick.
  using DrawFrame = std::function<void()>;

  FrameLoop(Scene& scene, FrameEventSource& events, FrameClock& clock, DrawFrame draw, const FrameLoopDesc& desc = {});
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  /// Called before each Tick, after the events (the interface takes the window's size here).
  void SetBeforeTick(std::function<void()> hook) { _beforeTick = std::move(hook); }
  /// Called each time the loop is about to wait for events (nothing wants a frame).
  void SetBeforeSleep(std::function<void()> hook) { _beforeSleep = std::move(hook); }

  /// One turn: handles the pending events, then either ticks the scene and draws a frame (after
  /// waiting for its time) or waits for the next event. False once closing was asked for.
  bool RunOnce();

  [[nodiscard]] std::uint64_t FramesDrawn() const { return _frames; }
  /// Waits for events (turns without a frame).
  [[nodiscard]] std::uint64_t Sleeps() const { return _sleeps; }
  /// Frames drawn back to back (not the first after a sleep) and the seconds they spanned: the
  /// frame rate while something moves.
  [[nodiscard]] std::uint64_t ContinuousFrames() const { return _continuousFrames; }
  [[nodiscard]] double ContinuousSeconds() const { return _continuousSeconds; }

 private:
  Scene& _scene;
  FrameEventSource& _events;
  FrameClock& _clock;
  DrawFrame _draw;
  std::function<void()> _beforeTick;
  std::function<void()> _beforeSleep;
  FrameLoopDesc _desc;
  FrameRequests& _requests;
  double _period;
  double _lastStart = 0.0;
  // Mean time of the last frames from their start to the end of drawing, without the loop's own
  // pacing sleep: near the period (or above) when presenting waits for the display.
  double _busy = 0.0;
  bool _first = true;
  bool _slept = false;
  std::uint64_t _frames = 0;
  std::uint64_t _sleeps = 0;
  std::uint64_t _continuousFrames = 0;
  double _continuousSeconds = 0.0;
};

}  // namespace tumbo
