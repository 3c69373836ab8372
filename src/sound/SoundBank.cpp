#include "sound/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"

namespace tumbo {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(Mixer::kSampleRate);

// A small deterministic generator (xorshift64*), so the bank is the same on every machine.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  float Uniform() {  // [0, 1)
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return static_cast<float>((_state * 0x2545F4914F6CDD1Dull) >> 40) / 16777216.0f;
  }
  float Signed() { return 2.0f * Uniform() - 1.0f; }

 private:
  std::uint64_t _state;
};

struct Mode {
  float hz;
  float decay;  // seconds to fall by 1/e
  float amplitude;
};

// How a body sounds: its modes, a short noise burst for the contact itself, and the length.
struct BodySound {
  std::vector<Mode> modes;
  float burstSeconds = 0.003f;
  float burstLevel = 0.3f;
  float burstLowpassHz = 4000.0f;
  float seconds = 0.25f;
};

// Contact stiffness: a harder hit is a shorter pulse, whose spectrum reaches higher. Modes far
// above the pulse's corner are excited less.
float Excitation(float hz, float cornerHz) { return 1.0f / (1.0f + (hz / cornerHz) * (hz / cornerHz)); }

float CornerHz(int layer) {
  static constexpr float kCorners[SoundBank::kLayers] = {1600.0f, 3200.0f, 6000.0f, 11000.0f};
  return kCorners[layer];
}

// Scales `samples` to peak at 1 and rounds them to the clip's 16 bits.
AudioClip Normalized(std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  if (peak > 0.0f)
    for (float& s : samples) s /= peak;
  return AudioClip::FromFloat(samples);
}

AudioClip Strike(const BodySound& body, int layer, std::uint64_t seed) {
  Noise rnd(seed);
  const int n = static_cast<int>(body.seconds * kRate);
  std::vector<float> samples(static_cast<std::size_t>(n), 0.0f);
  const float corner = CornerHz(layer);
  for (const Mode& m : body.modes) {
    // A few percent of detune and level per variant; modes above Nyquist are left out.
    const float hz = m.hz * (1.0f + 0.04f * rnd.Signed());
    if (hz >= 0.45f * kRate) continue;
    const float amp = m.amplitude * (0.8f + 0.4f * rnd.Uniform()) * Excitation(hz, corner);
    const float decay = m.decay * (0.85f + 0.3f * rnd.Uniform());
    // Damped sinusoid by recursion: y[i] = 2 r cos(w) y[i-1] - r^2 y[i-2].
    const float w = 2.0f * kPi * hz / kRate;
    const float r = std::exp(-1.0f / (decay * kRate));
    const float c = 2.0f * r * std::cos(w);
    const float r2 = r * r;
    // The two samples before the first, so that y[i] = amp r^i sin(w i): a struck mode starts
    // from rest with all its speed.
    float y1 = amp / r * std::sin(-w);
    float y2 = amp / r2 * std::sin(-2.0f * w);
    for (int i = 0; i < n; ++i) {
      const float y = c * y1 - r2 * y2;
      samples[static_cast<std::size_t>(i)] += y;
      y2 = y1;
      y1 = y;
    }
  }
  // The contact click: a burst of noise under a half-cosine window, low-passed by the hit's
  // hardness as well.
  const int burst = std::max(1, static_cast<int>(body.burstSeconds * kRate));
  // A harder hit clicks louder and brighter against the body's ring.
  const float hardness = 0.5f + 0.5f * static_cast<float>(layer);
  const float lowpass = std::min(body.burstLowpassHz * hardness, corner * 1.5f);
  const float burstLevel = body.burstLevel * (0.6f + 0.4f * static_cast<float>(layer));
  const float a = 1.0f - std::exp(-2.0f * kPi * lowpass / kRate);
  float state = 0.0f;
  for (int i = 0; i < std::min(burst, n); ++i) {
    state += a * (rnd.Signed() - state);
    const float window = std::sin(kPi * static_cast<float>(i) / static_cast<float>(burst));
    samples[static_cast<std::size_t>(i)] += burstLevel * window * state;
  }
  // A half-millisecond fade-in takes the edge off the first sample; the tail fades to exactly zero.
  const int fadeIn = static_cast<int>(0.0005f * kRate);
  for (int i = 0; i < std::min(fadeIn, n); ++i) samples[static_cast<std::size_t>(i)] *= static_cast<float>(i) / fadeIn;
  const int fadeOut = std::min(n, static_cast<int>(0.03f * kRate));
  for (int i = 0; i < fadeOut; ++i) samples[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / fadeOut;
  return Normalized(samples);
}

// A small hard cube: its first modes lie in the kilohertz range and die away within tens of
// milliseconds. Shiny dice ring a little longer and brighter, glass clearly so, glow dice are
// slightly softer.
BodySound DieBody(int material) {
  struct Tone {
    float pitch, decay, burst;
  };
  static constexpr Tone kTones[kDieMaterialCount] = {
      {1.00f, 1.0f, 0.35f},  // plain
      {1.06f, 1.35f, 0.30f}, // shiny
      {1.22f, 2.6f, 0.22f},  // glass
      {0.95f, 0.85f, 0.38f}, // glow
  };
  const Tone t = kTones[material];
  BodySound body;
  const Mode base[] = {{2150, 0.022f, 1.0f}, {3420, 0.018f, 0.8f}, {4730, 0.014f, 0.7f},
                       {6310, 0.011f, 0.55f}, {8240, 0.009f, 0.45f}, {10900, 0.007f, 0.35f}};
  for (Mode m : base) body.modes.push_back({m.hz * t.pitch, m.decay * t.decay, m.amplitude});
  body.burstLevel = t.burst;
  body.burstSeconds = 0.0015f;
  body.burstLowpassHz = 9000.0f;
  body.seconds = material == 2 ? 0.35f : 0.2f;
  return body;
}

BodySound SurfaceBody(SurfaceClass surface) {
  BodySound body;
  switch (surface) {
    case SurfaceClass::Wood:  // the hollow knock of a board
      body.modes = {{185, 0.045f, 1.0f}, {310, 0.04f, 0.8f}, {525, 0.03f, 0.6f}, {790, 0.022f, 0.45f},
                    {1160, 0.015f, 0.3f}, {1740, 0.01f, 0.2f}};
      body.burstLevel = 0.5f;
      body.burstSeconds = 0.004f;
      body.burstLowpassHz = 2500.0f;
      body.seconds = 0.3f;
      break;
    case SurfaceClass::Soft:  // a dull thump, soon over
      body.modes = {{95, 0.018f, 1.0f}, {165, 0.013f, 0.6f}, {250, 0.009f, 0.35f}};
      body.burstLevel = 0.6f;
      body.burstSeconds = 0.008f;
      body.burstLowpassHz = 600.0f;
      body.seconds = 0.15f;
      break;
    case SurfaceClass::Hard:  // a bright click with little body
      body.modes = {{1820, 0.008f, 0.7f}, {2930, 0.006f, 0.6f}, {4410, 0.005f, 0.5f}, {6650, 0.004f, 0.4f},
                    {480, 0.012f, 0.35f}};
      body.burstLevel = 0.9f;
      body.burstSeconds = 0.002f;
      body.burstLowpassHz = 12000.0f;
      body.seconds = 0.15f;
      break;
    case SurfaceClass::Metal:  // a plate's short, inharmonic ring
      body.modes = {{420, 0.09f, 0.7f}, {1135, 0.08f, 1.0f}, {1870, 0.07f, 0.8f}, {2655, 0.06f, 0.6f},
                    {3720, 0.05f, 0.45f}, {5110, 0.04f, 0.3f}};
      body.burstLevel = 0.35f;
      body.burstSeconds = 0.0015f;
      body.burstLowpassHz = 8000.0f;
      body.seconds = 0.45f;
      break;
    case SurfaceClass::Rim:  // the side or lid of the box: a muted knock
      body.modes = {{255, 0.02f, 1.0f}, {430, 0.016f, 0.7f}, {705, 0.012f, 0.5f}, {1150, 0.008f, 0.3f}};
      body.burstLevel = 0.45f;
      body.burstSeconds = 0.003f;
      body.burstLowpassHz = 1800.0f;
      body.seconds = 0.18f;
      break;
  }
  return body;
}

// One second of band-limited noise with sparse grains, looping without a seam: the filters run
// over the loop twice and only the second pass is kept, so the end flows into the start.
AudioClip Rasp(SurfaceClass surface, std::uint64_t seed) {
  struct Grit {
    float centreHz, bandwidth, grains, grainLevel;
  };
  static constexpr Grit kGrit[kFloorClassCount] = {
      {380.0f, 0.9f, 0.004f, 2.0f},   // wood: a low, grainy rub
      {180.0f, 1.2f, 0.0005f, 0.8f},  // soft: a faint brush
      {900.0f, 0.8f, 0.006f, 2.5f},   // hard: grit on stone
      {1700.0f, 0.5f, 0.003f, 1.5f},  // metal: a scrape
  };
  const Grit g = kGrit[static_cast<int>(surface)];
  Noise rnd(seed);
  const int n = Mixer::kSampleRate;
  std::vector<float> source(static_cast<std::size_t>(n));
  for (float& s : source) s = rnd.Signed() + (rnd.Uniform() < g.grains ? g.grainLevel * rnd.Signed() * 4.0f : 0.0f);
  // Band-pass (state-variable filter).
  const float f = 2.0f * std::sin(kPi * g.centreHz / kRate);
  float low = 0.0f, band = 0.0f;
  std::vector<float> samples(static_cast<std::size_t>(n));
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) {
      const float high = source[static_cast<std::size_t>(i)] - low - g.bandwidth * band;
      band += f * high;
      low += f * band;
      if (pass == 1) samples[static_cast<std::size_t>(i)] = band + 0.5f * low;
    }
  return Normalized(samples);
}

}  // namespace

int SoundBank::LayerFor(float speed) {
  if (speed < 1.5f) return 0;
  if (speed < 4.0f) return 1;
  if (speed < 9.0f) return 2;
  return 3;
}

void SoundBank::Make(int part) {
  // Every clip has a seed of its own, counted over the parts in their order.
  constexpr int kClipsPerLayers = kLayers * kVariants;
  auto strikes = [](Layers& layers, const BodySound& body, std::uint64_t seed) {
    for (int l = 0; l < kLayers; ++l)
      for (int v = 0; v < kVariants; ++v)
        layers[static_cast<std::size_t>(l)][static_cast<std::size_t>(v)] = Strike(body, l, seed++);
  };
  if (part < kDieMaterialCount) {
    strikes(rings[static_cast<std::size_t>(part)], DieBody(part), 1 + static_cast<std::uint64_t>(part * kClipsPerLayers));
    return;
  }
  const int surface = part - kDieMaterialCount;
  if (surface < kSurfaceClassCount) {
    strikes(surfaces[static_cast<std::size_t>(surface)], SurfaceBody(static_cast<SurfaceClass>(surface)),
            1 + static_cast<std::uint64_t>((kDieMaterialCount + surface) * kClipsPerLayers));
    return;
  }
  const int floor = surface - kSurfaceClassCount;
  if (floor < kFloorClassCount)
    rasps[static_cast<std::size_t>(floor)] =
        Rasp(static_cast<SurfaceClass>(floor),
             1 + static_cast<std::uint64_t>((kDieMaterialCount + kSurfaceClassCount) * kClipsPerLayers + floor));
}

std::shared_ptr<const SoundBank> SoundBank::Generate() {
  auto bank = std::make_shared<SoundBank>();
  for (int part = 0; part < kParts; ++part) bank->Make(part);
  return bank;
}

}  // namespace tumbo
