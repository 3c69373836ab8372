#pragma once
// Tweens: values moved over time by the frame clock (the TweenSystem's AfterFrame hook, after the
// components' per-frame calls).
//
// A tween animates one value from where it is when it starts (after its delay) to a target over
// a duration with an ease, then runs its completion callback. A sequence plays steps on one time
// line: Append puts a step after everything so far, Join starts it with the step appended last,
// Insert at a given time; intervals and callbacks are steps too. Steps that fall into the same
// frame run in the order of their start times, so a callback appended after a tween runs after
// that tween has reached its end.
//
// A tween made during a frame first moves in the next frame (the time of the frame that made it
// had passed before it existed). While any tween runs (or waits out its delay) the scene's
// FrameRequests want the next frame, so a sleeping frame loop keeps drawing until it ends. A tween whose target object is gone ends silently. Handles are
// cheap values; a handle of a finished or killed tween does nothing.

#include <functional>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/host/Scene.h"
#include "platform/tween/Ease.h"

namespace tumbo {

class Graphic;
class RectTransform;
class SceneObject;

namespace detail {
struct TweenNode;
}

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenNode> node) : _node(std::move(node)) {}

  TweenHandle& SetEase(Ease ease);
  /// Seconds to wait before starting (the start value is read when the wait is over).
  TweenHandle& SetDelay(float seconds);
  /// Plays the tween `loops` times, each from its start value (-1: until killed). Tweens only,
  /// before they start and outside sequences.
  TweenHandle& SetLoops(int loops);
  /// Runs once when the tween reaches its end (not when killed).
  TweenHandle& OnComplete(std::function<void()> callback);
  /// Stops the tween where it is; with `complete` it jumps to its end first (callbacks run).
  void Kill(bool complete = false);
  /// True until the tween has completed or was killed.
  [[nodiscard]] bool IsActive() const;
  [[nodiscard]] bool IsComplete() const;
  /// Seconds from the start of the delay to the end.
  [[nodiscard]] float TotalDuration() const;
  [[nodiscard]] const std::shared_ptr<detail::TweenNode>& Node() const { return _node; }

 protected:
  std::shared_ptr<detail::TweenNode> _node;
};

class Sequence : public TweenHandle {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::TweenNode> node) : TweenHandle(std::move(node)) {}

  /// Takes `tween` (which must not have started) into the sequence after everything so far.
  Sequence& Append(const TweenHandle& tween);
  /// Starts `tween` together with the step appended or inserted last.
  Sequence& Join(const TweenHandle& tween);
  Sequence& Insert(float atSeconds, const TweenHandle& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
};

/// The frame-clock driver of a scene's tweens (added on first use).
class TweenSystem final : public SceneSystem {
 public:
  static TweenSystem& Of(Scene& scene);
  explicit TweenSystem(Scene& scene) : _scene(scene) {}
  ~TweenSystem() override;

  void AfterFrame(float dt) override;
  /// Advances every running tween by `dt` now (tests; AfterFrame does this each frame).
  void Advance(float dt);
  /// Tweens and sequences playing on their own (steps inside sequences not counted).
  [[nodiscard]] std::size_t ActiveCount() const;
  /// Kills every tween that animates `target` (sequences that contain one included).
  void KillTweensOf(const SceneObject& target, bool complete = false);
  void KillAll();

  /// Starts playing a new node (used by the factories below).
  void Play(const std::shared_ptr<detail::TweenNode>& node);

 private:
  Scene& _scene;
  std::vector<std::shared_ptr<detail::TweenNode>> _playing;
  bool _advancing = false;
};

/// Factories. Each tween starts playing at once (or is taken into a sequence).
namespace Tweens {

TweenHandle LocalMove(SceneObject& target, glm::vec3 to, float duration);
TweenHandle LocalMoveX(SceneObject& target, float to, float duration);
TweenHandle LocalMoveY(SceneObject& target, float to, float duration);
/// The anchored position of an interface element.
TweenHandle AnchorPos(RectTransform& target, glm::vec2 to, float duration);
TweenHandle AnchorPosX(RectTransform& target, float to, float duration);
TweenHandle Scale(SceneObject& target, glm::vec3 to, float duration);
/// Turns the object by `degrees` about its own z axis (counter-clockwise on screen), from where
/// it is when the tween starts.
TweenHandle RotateZ(SceneObject& target, float degrees, float duration);
/// The colour of a graphic (image, text, icon).
TweenHandle Color(Graphic& target, glm::vec4 to, float duration);
/// A float handed to `apply` every frame; `from` is fixed.
TweenHandle Float(Scene& scene, float from, float to, float duration, std::function<void(float)> apply);
/// Runs `callback` after `delay` seconds.
TweenHandle DelayedCall(Scene& scene, float delay, std::function<void()> callback);
Sequence NewSequence(Scene& scene);

}  // namespace Tweens

}  // namespace tumbo
