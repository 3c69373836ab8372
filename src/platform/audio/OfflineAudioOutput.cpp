/*
 * Renders the mixer into a growing sample buffer on the caller's thread, and builds WAV files in
 * memory as a 44-byte header followed by the samples. WriteFloatWav checks the length before
 * EncodeFloatWav narrows the byte count to 32 bits, then passes the finished bytes to
 * WriteOutputFile.
 */
#include "platform/audio/OfflineAudioOutput.h"

#include <cstring>

#include "platform/storage/Files.h"

namespace tumbo {

void OfflineAudioOutput::Render(int frames) {
  if (frames <= 0) return;
  // Kept as an index, since the resize may move the storage and invalidate a pointer taken before
  // it.
  const std::size_t at = _samples.size();
  _samples.resize(at + static_cast<std::size_t>(frames) * Mixer::kChannels);
  _mixer.Render(_samples.data() + at, frames);
}

std::vector<std::uint8_t> EncodeFloatWav(const std::vector<float>& samples, int channels, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
  // The header is 12 bytes of RIFF and WAVE, 24 of format chunk and 8 of data chunk head. The
  // lambdas advance `at` without a bounds check, so any added field must enlarge this size.
  std::vector<std::uint8_t> out(44 + static_cast<std::size_t>(dataBytes));
  std::size_t at = 0;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto u16 = [&](std::uint16_t v) {
    out[at++] = static_cast<std::uint8_t>(v);
    out[at++] = static_cast<std::uint8_t>(v >> 8);
  };
  auto tag = [&](const char (&t)[5]) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(t[i]);
  };
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(3);  // IEEE float
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * 4));
  u16(static_cast<std::uint16_t>(channels * 4));
  u16(32);
  tag("data");
  u32(dataBytes);
  for (float s : samples) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &s, sizeof bits);
    u32(bits);  // little-endian whatever the machine's order
  }
  return out;
}

Status WriteFloatWav(const std::filesystem::path& path, const std::vector<float>& samples, int channels, int rate) {
  // A RIFF file cannot hold more than 4 GiB.
  if (samples.size() * sizeof(float) > 0xFFFFFFFFull - 44)
    return Failure{"cannot write " + path.string() + ": the sound is longer than a WAV file can hold"};
  return WriteOutputFile(path, EncodeFloatWav(samples, channels, rate));
}

}  // namespace tumbo
