// The mixer: clips start at the next block, loud pile-ups stay inside full scale, loops glide in
// and out, mute and volume; the WAV form and a failed write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/OfflineAudioOutput.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

// The frame count truncates seconds times the sample rate, and the phase is computed from i rather
// than accumulated, so rounding errors do not build up along the clip.
AudioClip Tone(float hz, float seconds, float level = 1.0f) {
  std::vector<float> samples;
  const int n = static_cast<int>(seconds * Mixer::kSampleRate);
  for (int i = 0; i < n; ++i) samples.push_back(level * std::sin(6.2831853f * hz * i / Mixer::kSampleRate));
  return AudioClip::FromFloat(samples);
}

// Reads the half-open range [from, to), with to cut down to the size; an empty range gives 0.
// Indices count interleaved stereo samples, not frames, so a window of 2000 covers 1000 frames.
// Callers that pass size() - 2000 must have rendered at least that much, or the unsigned
// subtraction wraps.
float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float peak = 0.0f;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

TEST(AudioClip, FloatSamplesAreRoundedTo16BitsAndClippedAtFullScale) {
  // Scaling is by 32767 with rounding: 0.5 gives 16383.5 and becomes 16384, -0.25 gives -8191.75
  // and becomes -8192. Clipping is symmetric, so -3.0 ends at -32767 and not -32768.
  const AudioClip clip = AudioClip::FromFloat({0.0f, 0.5f, -0.25f, 1.0f, -1.0f, 1.5f, -3.0f, 1e-6f});
  const std::vector<std::int16_t> expected = {0, 16384, -8192, 32767, -32767, 32767, -32767, 0};
  EXPECT_EQ(clip.samples, expected);
  EXPECT_FLOAT_EQ(clip.Peak(), 1.0f);
  // The peak is taken by magnitude, so the negative sample wins, and from the rounded value, which
  // makes it slightly more than 0.5.
  EXPECT_FLOAT_EQ(AudioClip::FromFloat({0.25f, -0.5f}).Peak(), 16384.0f / AudioClip::kFullScale);
  EXPECT_EQ(AudioClip::FromFloat({}).Peak(), 0.0f);
}

TEST(Mixer, AClipQueuedBeforeABlockStartsAtItsFirstSample) {
  const AudioClip click = AudioClip::FromFloat({0.5f, 0.25f});
  OfflineAudioOutput out;
  // A silent block of 64 frames fills indices 0 to 127, so a clip queued now must first appear at
  // index 128.
  out.Render(64);
  ASSERT_TRUE(out.GetMixer().Play(click, 1.0f, 0.0f));
  out.Render(64);
  const auto& s = out.Samples();
  EXPECT_EQ(Peak(s, 0, 128), 0.0f);
  // 0.5 times the square root of 0.5 is about 0.35355; the tolerance leaves room for the 16-bit
  // rounding of the clip.
  EXPECT_NEAR(s[128], 0.5f * std::sqrt(0.5f), 1e-4f) << "centre pan: equal power on both channels";
  EXPECT_NEAR(s[129], s[128], 1e-6f);
  EXPECT_EQ(out.GetMixer().ClipsStarted(), 1u);
}

TEST(Mixer, ManyLoudClipsAtOnceNeverReachFullScale) {
  // All clips are the same tone started in the same block, so they add in phase, which is a hard
  // case for the limiter.
  const AudioClip loud = Tone(180.0f, 0.3f);
  for (float gain : {0.5f, 2.0f, 50.0f}) {
    OfflineAudioOutput out;
    // The pan cycles through -1, 0 and 1, which loads both channels.
    for (int i = 0; i < 40; ++i) out.GetMixer().Play(loud, gain, (i % 3) - 1.0f);  // beyond the voice limit too
    for (int i = 0; i < 30; ++i) out.Render(512);
    const float peak = Peak(out.Samples());
    EXPECT_LT(peak, 1.0f) << "gain " << gain;
    EXPECT_GT(peak, 0.4f) << "gain " << gain << ": the limiter must not swallow the sound";
    // At least 16 dropped out of 40 means that no more than 24 of them get to play.
    EXPECT_GE(out.GetMixer().ClipsDropped(), 16u) << "more clips than voices: the quietest make way";
  }
}

TEST(Mixer, ALoopGlidesToItsGainAndFadesToSilence) {
  const AudioClip hum = Tone(300.0f, 0.1f, 0.5f);
  OfflineAudioOutput out;
  Mixer& m = out.GetMixer();
  // The loop is given a pointer, and hum is declared before out so that it is destroyed after the
  // mixer's owner.
  m.SetLoop(0, &hum, 1.0f);
  // Half a second over a 0.1 s clip is about five passes, so sound at the end proves the wrap.
  out.Render(Mixer::kSampleRate / 2);  // longer than the clip: it loops
  const std::size_t half = out.Samples().size();
  EXPECT_GT(Peak(out.Samples(), half - 2000, half), 0.3f);
  EXPECT_LT(std::fabs(out.Samples()[0]), 0.01f) << "no click at the start";
  m.SetLoop(0, &hum, 0.0f);
  // Only the last 1000 frames are measured below, which leaves the earlier part of this tenth of a
  // second for the fade.
  out.Render(Mixer::kSampleRate / 10);
  EXPECT_LT(Peak(out.Samples(), out.Samples().size() - 2000), 1e-4f) << "faded out within 100 ms";
  // Channels count from 0, so kLoopChannels is the first index past the end and SetLoop reports
  // false.
  EXPECT_FALSE(m.SetLoop(Mixer::kLoopChannels, &hum, 1.0f)) << "no such channel";
}

TEST(Mixer, MuteAndVolumeScaleTheOutputSmoothly) {
  const AudioClip hum = Tone(440.0f, 1.0f, 0.4f);
  OfflineAudioOutput out;
  Mixer& m = out.GetMixer();
  m.Play(hum, 1.0f);
  out.Render(4800);
  // Measured from frame 2000 on, as the reference for the later comparisons.
  const float full = Peak(out.Samples(), 4000);
  m.SetVolume(0.25f);
  // The checks look at the last 2000 of these 9600 frames, so the glide to the new volume does not
  // count. The tone must still be sounding at frame 14400 for the volume check to hold.
  out.Render(9600);
  EXPECT_NEAR(Peak(out.Samples(), out.Samples().size() - 4000), 0.25f * full, 0.02f);
  m.SetMuted(true);
  out.Render(9600);
  EXPECT_LT(Peak(out.Samples(), out.Samples().size() - 4000), 1e-4f);
  m.SetVolume(7.0f);  // clamped
  m.SetMuted(false);
  out.Render(9600);
  // Asking for 7.0 must not make the output louder than it was before the first volume change.
  EXPECT_LE(Peak(out.Samples(), out.Samples().size() - 4000), full + 1e-3f);
}

TEST(Mixer, StopAllSilencesVoicesAndLoops) {
  const AudioClip hum = Tone(200.0f, 1.0f, 0.5f);
  OfflineAudioOutput out;
  out.GetMixer().Play(hum, 1.0f);
  out.GetMixer().SetLoop(2, &hum, 1.0f);
  out.Render(2400);
  out.GetMixer().StopAll();
  // Dropping the earlier output lets the peak below cover just what follows StopAll; it must be
  // exactly zero from the first sample, with no fade.
  out.ClearSamples();
  out.Render(2400);
  EXPECT_EQ(Peak(out.Samples()), 0.0f);
}

TEST(FloatWav, HeaderDescribesFloatStereoAndSamplesFollowLittleEndian) {
  const std::vector<float> samples = {0.5f, -0.25f, 1.0f, 0.0f};
  // Four samples in two channels are two frames of 8 bytes, hence 16 data bytes after a 44-byte
  // header.
  const auto bytes = EncodeFloatWav(samples, 2, 48000);
  ASSERT_EQ(bytes.size(), 44u + 16u);
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
  // Values are put together byte by byte, so the check does not depend on the byte order of the
  // host.
  auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
  auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16)); };
  // The RIFF size leaves out its own tag and size field: 60 - 8 = 52.
  EXPECT_EQ(u32(4), 36u + 16u);
  EXPECT_EQ(u16(20), 3) << "IEEE float";
  EXPECT_EQ(u16(22), 2);
  EXPECT_EQ(u32(24), 48000u);
  EXPECT_EQ(u32(28), 48000u * 8u);
  EXPECT_EQ(u16(32), 8);
  EXPECT_EQ(u16(34), 32);
  EXPECT_EQ(u32(40), 16u);
  EXPECT_EQ(u32(44), 0x3F000000u) << "0.5f";
}

TEST(FloatWav, AFailedWriteNamesTheFile) {
  testing::TempDir dir;
  const std::vector<float> samples(1000, 0.1f);
  EXPECT_TRUE(WriteFloatWav(dir / "ok.wav", samples, 2, 48000));
  // Two ways to fail on opening: a parent directory that does not exist, and a path that is itself
  // a directory.
  for (const std::filesystem::path& bad : {dir / "missing" / "x.wav", dir.Path()}) {
    Status written = WriteFloatWav(bad, samples, 2, 48000);
    ASSERT_FALSE(written) << bad;
    EXPECT_NE(written.Error().find(bad.string()), std::string::npos) << written.Error();
  }
  // This Linux device opens normally but refuses data as if the disk were full. The 4044 bytes may
  // fit in a stream buffer, so the error may only show on flush or close, and the writer must
  // report it even then.
  if (std::filesystem::exists("/dev/full")) {
    Status full = WriteFloatWav("/dev/full", samples, 2, 48000);
    ASSERT_FALSE(full);
    EXPECT_NE(full.Error().find("/dev/full"), std::string::npos) << full.Error();
  }
}

}  // namespace
}  // namespace tumbo
