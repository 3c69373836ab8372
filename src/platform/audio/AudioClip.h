#pragma once
// A mono sound at the mixer's rate, made once and played many times. Held as 16-bit PCM, half
// the size of floats (the bank of every sound the dice make stays resident); the rounding noise
// lies some 96 dB under full scale, and the mixer still mixes in float.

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
  [[nodiscard]] float Seconds() const;
  [[nodiscard]] float Peak() const;
};

}  // namespace tumbo
