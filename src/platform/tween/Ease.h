#pragma once
// Easing curves: progress t in 0..1 to eased progress.

namespace tumbo {

enum class Ease {
  Linear,
  /// Smoothstep t² (3 − 2t): the screen slide, popups and most tweens.
  Smooth,
  /// Circular ease-in 1 − √(1 − t²): slow start, fast end (the randomize progress bar).
  InCirc,
};

/// The eased value of `t` (clamped to 0..1 first).
float Evaluate(Ease ease, float t);

}  // namespace tumbo
