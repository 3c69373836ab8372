#pragma once
// What keeps frames coming. The frame loop draws only when something changes; whatever changes
// the picture over time (tweens and slides, physics while bodies are awake, a roll playing back,
// later particles and popups) asks for frames here while it runs. Nobody asking means the loop
// sleeps until input, a window event or a Wake arrives.
//
// Requests count in scene time, which stands still while the loop sleeps: "frames for the next
// 0.3 s" means 0.3 s of frames actually drawn.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/host/Scene.h"

namespace tumbo {

class FrameRequests final : public SceneSystem {
 public:
  /// The scene's requests, created on first use.
  static FrameRequests& Of(Scene& scene);
  explicit FrameRequests(Scene& scene) : _scene(scene) {}

  /// Wants the next frame, and frames until `seconds` more of scene time have passed. Call it
  /// from every frame (or physics step) in which the thing still moves. Main thread.
  void RequestFrames(float seconds = 0.0f);
  /// Any thread: wants the next frame and wakes a sleeping loop at once (work handed to the
  /// main thread, a stop request).
  void Wake();
  /// Whether a frame after the last one is wanted (the loop asks between frames).
  [[nodiscard]] bool FrameWanted() const;
  /// Scene time until which frames are wanted (negative when none were asked for).
  [[nodiscard]] double WantedUntil() const { return _until; }

  /// Set by the frame loop: what Wake calls to interrupt its wait (thread-safe); nullptr to clear.
  void SetWaker(std::function<void()> waker);

  void BeforeFrame(float dt) override;

 private:
  Scene& _scene;
  double _until = -1.0;
  std::uint64_t _wantedFrame = 0;
  std::atomic<bool> _woken{false};
  std::mutex _wakerMutex;
  std::function<void()> _waker;
};

}  // namespace tumbo
