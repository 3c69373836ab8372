#pragma once
// A mono sound at the mixer's rate, made once and played many times. Held as 16-bit PCM: the
// bank of every sound the dice make stays resident, and half the size of floats is well below
// anything audible at these levels (the mixer still mixes in float).

#include <cstdint>
#include <vector>

namespace tumbo {

struct AudioClip {
  /// The sample value of full scale (±1).
  static constexpr float kFullScale = 32767.0f;

  /// Samples at Mixer::kSampleRate, full scale ±kFullScale.
  std::vector<std::int16_t> samples;

  /// Rounds `samples` (full scale ±1; anything beyond is clipped) to 16 bits.
  [[nodiscard]] static AudioClip FromFloat(const std::vector<float>& samples);
  /// Sample `i` at full scale ±1.
  [[nodiscard]] float At(std::size_t i) const { return static_cast<float>(samples[i]) / kFullScale; }
  [[nodiscard]] float Seconds() const;
  [[nodiscard]] float Peak() const;
};

}  // namespace tumbo
