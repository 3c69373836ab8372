#pragma once
// An output without a device: the caller renders the mixer block by block, as fast as it likes,
// into memory, and may write what it rendered as a WAV file (32-bit float, stereo, 48 kHz).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/host/Result.h"

namespace tumbo {

class OfflineAudioOutput final : public AudioOutput {
 public:
  /// Renders `frames` stereo frames and appends them to Samples().
  void Render(int frames);
  /// Interleaved stereo samples rendered so far.
  [[nodiscard]] const std::vector<float>& Samples() const { return _samples; }
  [[nodiscard]] std::int64_t FramesRendered() const { return static_cast<std::int64_t>(_samples.size() / 2); }
  /// Forgets what was rendered (the mixer keeps its voices).
  void ClearSamples() { _samples.clear(); }

  [[nodiscard]] double BufferSeconds() const override { return 0.0; }
  [[nodiscard]] std::string Describe() const override { return "offline, 48000 Hz"; }

 private:
  std::vector<float> _samples;
};

/// The bytes of a WAV file (IEEE float, 32 bits) of interleaved `samples` with `channels` channels.
[[nodiscard]] std::vector<std::uint8_t> EncodeFloatWav(const std::vector<float>& samples, int channels, int rate);
/// Writes EncodeFloatWav's bytes to `path` (replaced whole, as every output the user names);
/// fails with a message naming the path.
Status WriteFloatWav(const std::filesystem::path& path, const std::vector<float>& samples, int channels, int rate);

}  // namespace tumbo
