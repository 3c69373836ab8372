/*
 * Mixes one-shot voices and looping channels into interleaved stereo floats. Play, SetLoop and
 * StopAll only queue commands, which Render applies before it mixes a block, so voices and loops
 * change only there; volume and mute are atomics that it reads once per block. The sum of voices
 * and loops then passes a limiter, a soft clip and a gliding master gain. Commands, voices and
 * loops hold plain pointers to clips, so a clip must outlive its playback.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tumbo {

namespace {

// Per-sample factor of a one-pole glide with a time constant of about 5 ms (20 ms to settle).
constexpr float kGlide = 1.0f / (0.005f * Mixer::kSampleRate);
// The limiter lets go with a time constant of 80 ms.
const float kRelease = std::exp(-1.0f / (0.08f * Mixer::kSampleRate));

// Linear below 0.8, then bends smoothly towards 1 without reaching it.
float SoftClip(float x) {
  const float a = std::fabs(x);
  if (a <= 0.8f) return x;
  // The bend leaves 0.8 with slope 1, so there is no kink; an input of 1.0 gives about 0.95. The
  // cap below matters for large inputs, where tanh rounds to 1.
  const float bent = 0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f);
  return std::copysign(std::min(bent, 0.9999f), x);
}

// Equal-power pan: -1 left, 0 centre, 1 right.
void PanGains(float pan, float gain, float& left, float& right) {
  // Maps -1..1 to an angle from 0 to a quarter turn. Centre gives each side about 0.707 of the
  // gain, so the squares still add up to the full power.
  const float p = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
  left = gain * std::cos(p);
  right = gain * std::sin(p);
}

}  // namespace

float AudioClip::Seconds() const { return static_cast<float>(samples.size()) / Mixer::kSampleRate; }

AudioClip AudioClip::FromFloat(const std::vector<float>& samples) {
  AudioClip clip;
  clip.samples.reserve(samples.size());
  for (float s : samples)
    clip.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * kFullScale)));
  return clip;
}

float AudioClip::Peak() const {
  int peak = 0;
  // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return static_cast<float>(peak) / kFullScale;
}

bool Mixer::Play(const AudioClip& clip, float gain, float pan) {
  if (_commands.Push({CommandKind::Play, 0, &clip, gain, pan})) return true;
  _dropped.fetch_add(1, std::memory_order_relaxed);
  return false;
}

bool Mixer::SetLoop(int channel, const AudioClip* clip, float gain, float pan) {
  // Checked here because Apply indexes the loops with the channel as it comes.
  if (channel < 0 || channel >= kLoopChannels) return false;
  return _commands.Push({CommandKind::Loop, static_cast<std::int8_t>(channel), clip, gain, pan});
}

bool Mixer::StopAll() { return _commands.Push({CommandKind::StopAll}); }

void Mixer::SetVolume(float volume) { _volume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed); }
void Mixer::SetMuted(bool muted) { _muted.store(muted, std::memory_order_relaxed); }

void Mixer::StartVoice(const Command& c) {
  // Written as a negated comparison so that a NaN gain is turned away too.
  if (!c.clip || c.clip->samples.empty() || !(c.gain > 0.0f)) return;
  // A free voice, else the one with the least left to give (gain times the share not yet played).
  Voice* slot = nullptr;
  float least = 0.0f;
  for (Voice& v : _voices) {
    if (!v.clip) {
      slot = &v;
      break;
    }
    // A voice at gain 0.5 that is half played scores 0.25 and gives way before a fresh one at 0.4.
    const float left = std::max(v.left, v.right) *
                       (1.0f - static_cast<float>(v.position) / static_cast<float>(v.clip->samples.size()));
    if (!slot || left < least) {
      slot = &v;
      least = left;
    }
  }
  // A voice cut short counts as dropped, just like a Play that could not be queued.
  if (slot->clip) _dropped.fetch_add(1, std::memory_order_relaxed);
  slot->clip = c.clip;
  slot->position = 0;
  // The clip's 16-bit scale is folded into the voice's gains.
  PanGains(c.pan, c.gain / AudioClip::kFullScale, slot->left, slot->right);
  _started.fetch_add(1, std::memory_order_relaxed);
}

void Mixer::Apply(const Command& c) {
  switch (c.kind) {
    case CommandKind::Play:
      StartVoice(c);
      break;
    case CommandKind::Loop: {
      Loop& loop = _loops[static_cast<std::size_t>(c.channel)];
      if (c.clip && c.clip != loop.clip) {
        // A new clip starts silent and glides in.
        loop.clip = c.clip->samples.empty() ? nullptr : c.clip;
        loop.position = 0;
        loop.gain = 0.0f;
      }
      // A null clip keeps the current one running towards gain 0, so it fades out. Sending the
      // same clip again changes gain and pan without restarting it.
      loop.target = c.clip ? std::max(0.0f, c.gain) : 0.0f;
      loop.pan = c.pan;
      break;
    }
    case CommandKind::StopAll:
      for (Voice& v : _voices) v.clip = nullptr;
      // Cuts the loops at once, without the fade that a null clip gives.
      for (Loop& l : _loops) l = Loop{};
      break;
  }
}

void Mixer::Render(float* out, int frames) {
  Command c;
  while (_commands.Pop(c)) Apply(c);
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);

  for (Voice& v : _voices) {
    if (!v.clip) continue;
    const auto& s = v.clip->samples;
    // A clip that ends inside the block adds only its remaining samples; its voice is then freed
    // for StartVoice.
    const int n = std::min<int>(frames, static_cast<int>(s.size() - v.position));
    const std::int16_t* src = s.data() + v.position;
    for (int i = 0; i < n; ++i) {
      const auto x = static_cast<float>(src[i]);
      out[2 * i] += x * v.left;
      out[2 * i + 1] += x * v.right;
    }
    v.position += static_cast<std::uint32_t>(n);
    if (v.position >= s.size()) v.clip = nullptr;
  }
  for (Loop& l : _loops) {
    if (!l.clip) continue;
    const auto& s = l.clip->samples;
    float pl = 0.0f, pr = 0.0f;
    PanGains(l.pan, 1.0f / AudioClip::kFullScale, pl, pr);
    for (int i = 0; i < frames; ++i) {
      l.gain += (l.target - l.gain) * kGlide;
      const float x = static_cast<float>(s[l.position]) * l.gain;
      out[2 * i] += x * pl;
      out[2 * i + 1] += x * pr;
      // Wraps per sample, so a loop shorter than the block repeats within it.
      if (++l.position >= s.size()) l.position = 0;
    }
    // Faded out: the channel stops costing anything until it is given a gain again.
    if (l.target == 0.0f && l.gain < 1e-5f) l = Loop{};
  }

  // Muting only sets the target to 0; the master gain glides there, which avoids a click.
  const float volume = _muted.load(std::memory_order_relaxed) ? 0.0f : _volume.load(std::memory_order_relaxed);
  for (int i = 0; i < frames; ++i) {
    float& l = out[2 * i];
    float& r = out[2 * i + 1];
    // One peak serves both sides, so limiting does not shift the stereo balance.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // Rises at once with a peak and decays slowly. At twice kLimit both sides are halved, and the
    // reduction then eases off.
    _envelope = peak > _envelope ? peak : _envelope * kRelease;
    const float limit = _envelope > kLimit ? kLimit / _envelope : 1.0f;
    _masterGain += (volume - _masterGain) * kGlide;
    // The master gain comes last, so the volume setting does not change how hard the limiter
    // works.
    l = SoftClip(l * limit) * _masterGain;
    r = SoftClip(r * limit) * _masterGain;
  }
}

}  // namespace tumbo
