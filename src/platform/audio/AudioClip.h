#pragma once
// A mono sound at the mixer's rate, made once and played many times.

#include <vector>

namespace tumbo {

struct AudioClip {
  /// Samples at Mixer::kSampleRate, full scale ±1.
  std::vector<float> samples;

  [[nodiscard]] float Seconds() const;
  [[nodiscard]] float Peak() const;
};

}  // namespace tumbo
