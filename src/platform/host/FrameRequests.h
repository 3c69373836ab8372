#pragma once
// What keeps frames coming. The frame loop draws only when something changes, and one rule
// makes sure nothing that changes the picture is left standing: after each frame drawn, the
// picture's digest — every active object's pose, activity and component switches (taken here),
// and what the drawers add (the interface's draw list, by the toolkit) — is compared with the last
// frame's, and a frame that differs wants the next one. So a component that animates in its
// per-frame call, or whose first frame lays out what the next one shows, keeps frames coming
// without doing anything. What changes over time without showing each frame (a hold timer, a
// delay) still asks here while it runs: tweens and slides, held pointers, physics while bodies
// are awake, a roll playing back. Nobody asking and nothing changed means the loop sleeps until
// input, a window event or a Wake arrives.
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

  /// A drawer's part of this frame's picture (the interface's draw list, say), folded into its
  /// digest. Main thread, between the frame's Tick and FrameDrawn.
  void AddToPicture(std::uint64_t digest);
  /// Called by the frame loop once the frame is drawn: adds the scene's own part and wants the
  /// next frame when the picture differs from the last frame's. Main thread.
  void FrameDrawn();
  /// The digest of the last frame drawn (tests).
  [[nodiscard]] std::uint64_t LastPicture() const { return _lastPicture; }

  /// Set by the frame loop: what Wake calls to interrupt its wait (thread-safe); nullptr to clear.
  void SetWaker(std::function<void()> waker);

  void BeforeFrame(float dt) override;

 private:
  Scene& _scene;
  double _until = -1.0;
  std::uint64_t _wantedFrame = 0;
  std::uint64_t _picture = 0;
  std::uint64_t _lastPicture = 0;
  bool _drawnBefore = false;
  std::atomic<bool> _woken{false};
  std::mutex _wakerMutex;
  std::function<void()> _waker;
};

}  // namespace tumbo
