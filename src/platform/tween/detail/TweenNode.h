#pragma once
// The state of one tween, sequence, interval or callback step.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/host/SceneObject.h"
#include "platform/tween/Ease.h"

namespace tumbo::detail {

struct TweenNode {
  enum class Kind { Tween, Sequence, Interval, Callback };
  Kind kind = Kind::Tween;
  float delay = 0.0f;
  float duration = 0.0f;
  Ease ease = Ease::Linear;
  /// Times a tween plays its span, restarting from its start value each time; -1 for ever.
  int loops = 1;
  /// Seconds since the node started playing, its delay included.
  float elapsed = 0.0f;
  bool started = false;
  bool complete = false;
  bool killed = false;
  bool inSequence = false;
  /// Frame that made it (0 outside a frame): it first moves in a later frame.
  std::uint64_t bornFrame = 0;

  bool hasTarget = false;
  ObjectRef target;
  /// Reads the start value (when the delay is over).
  std::function<void()> capture;
  /// Writes the value at eased progress 0..1.
  std::function<void(float)> apply;
  std::function<void()> callback;
  std::function<void()> onComplete;

  struct Step {
    float at = 0.0f;
    std::shared_ptr<TweenNode> node;
  };
  std::vector<Step> steps;
  float lastStart = 0.0f;
  float end = 0.0f;

  /// Length after the delay.
  [[nodiscard]] float Span() const {
    if (kind == Kind::Sequence) return end;
    if (loops < 0) return std::numeric_limits<float>::infinity();
    return duration * static_cast<float>(loops);
  }
  [[nodiscard]] float Total() const { return delay + Span(); }
  [[nodiscard]] bool Done() const { return complete || killed; }
};

/// Moves `node` to `time` seconds since it started (never backwards), applying values and
/// running callbacks on the way.
void GoTo(TweenNode& node, float time);

}  // namespace tumbo::detail
