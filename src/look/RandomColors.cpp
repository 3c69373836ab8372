/*
 * Draws a look in HSL from a single generator, each stage feeding the next. Randomize fills the
 * interface colours, derives the floor from one of them, then draws dice effects, primaries and
 * secondaries, whose base colours come from the interface and floor fields. The shift helpers draw
 * random step sizes, while GenerateHue, GenerateSaturation and GenerateLightness are pure
 * functions that apply a step `shifts` times. Adding, removing or reordering a draw changes
 * everything drawn after it for a given seed.
 */
#include "look/RandomColors.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tumbo {
namespace {

// The seed is the raw tick count, so two objects made within the same tick produce the same looks.
std::uint64_t ClockSeed() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The patterns number their groups from 0 without gaps, so looping up to this value reaches every
// die.
int LargestGroup(const std::array<int, 6>& pattern) { return *std::max_element(pattern.begin(), pattern.end()); }

}  // namespace

RandomColors::RandomColors() : RandomColors(ClockSeed()) {}
RandomColors::RandomColors(std::uint64_t seed) : _rand(seed) {}

// Takes exactly one draw, even when min equals max.
float RandomColors::RandomRange(float min, float max) {
  const auto r = static_cast<float>(_rand.NextDouble());
  const float span = max - min;
  return min + span * r;
}

// Shifts are fractions of the hue circle: 0.5 is the opposite hue, and Triadic gives about 0.34 to
// 0.355, slightly over a third.
float RandomColors::GenerateHueShift(ColorScheme scheme) {
  switch (scheme) {
    case ColorScheme::Analogous: return RandomRange(0.03f, 0.08f);
    case ColorScheme::Complementary: return RandomRange(0.03f, 0.05f) + 0.5f;
    case ColorScheme::Triadic: return RandomRange(0.01f, 0.025f) + 0.33f;
    case ColorScheme::Tetradic: return RandomRange(0.1f, 0.4f);
  }
  return 0.0f;
}

float RandomColors::GenerateHue(ColorScheme scheme, float mainHue, float hueShift, int shifts) {
  switch (scheme) {
    case ColorScheme::Analogous:
    case ColorScheme::Complementary:
    // With a Complementary shift of 0.54, shifts 0, 1 and 2 land at +0, +0.54 and +0.08 after
    // wrapping, so even and odd groups form two opposed families that drift slowly.
    case ColorScheme::Triadic: return WrapUnit(mainHue + static_cast<float>(shifts) * hueShift);
    case ColorScheme::Tetradic: return WrapUnit(shifts % 2 != 0 ? mainHue + hueShift : mainHue + 0.5f);
  }
  return 0.0f;
}

float RandomColors::GenerateSaturation(ColorScheme scheme, float mainSaturation, float saturationShift, int shifts) {
  switch (scheme) {
    case ColorScheme::Analogous:
      return ClampUnit(mainSaturation - 0.16f * saturationShift * static_cast<float>(shifts));
    case ColorScheme::Complementary:
    case ColorScheme::Tetradic:
      // Integer division rounds down to an even count, so shifts 2 and 3 share a saturation. From
      // 0.9 with a shift of 0.5, both give 0.9 - 0.33 * 0.5 * 2 = 0.57.
      return ClampUnit(mainSaturation - 0.33f * saturationShift * static_cast<float>(shifts / 2 * 2));
    case ColorScheme::Triadic:
      // Rounds down to a multiple of 3: shifts 0 to 2 keep the main saturation, which holds for
      // all three interface colours.
      return ClampUnit(mainSaturation - 0.5f * saturationShift * static_cast<float>(shifts / 3 * 3));
  }
  return 0.95f;
}

float RandomColors::GenerateLightnessShift(int randomScheme, float mainLightness) {
  switch (randomScheme) {
    // The step is 3 to 13.5 percent of the room left in the direction of travel: up to white here,
    // down to black in case 1, the smaller of the two in case 2.
    case 0: return (1.0f - mainLightness) * 0.15f * RandomRange(0.2f, 0.9f);
    case 1: return mainLightness * 0.15f * RandomRange(0.2f, 0.9f);
    case 2: return std::min(mainLightness, 1.0f - mainLightness) * 0.15f * RandomRange(0.2f, 0.9f);
    default: return 0.5f;
  }
}

float RandomColors::GenerateLightness(float mainLightness, float lightnessShift, int randomScheme, int shifts) {
  switch (randomScheme) {
    case 0: return ClampUnit(mainLightness + static_cast<float>(shifts) * lightnessShift);
    case 1: return ClampUnit(mainLightness - static_cast<float>(shifts) * lightnessShift);
    case 2: return ClampUnit(mainLightness + static_cast<float>(shifts / 2 * 2) * lightnessShift);
    default: return 0.5f;
  }
}

DiceEffect RandomColors::GetRandomDiceEffect() {
  switch (_rand.Next(0, 8)) {
    case 1: return DiceEffect::Shiny;
    case 2: return DiceEffect::Glass;
    case 3: return DiceEffect::Glow;
    default: return DiceEffect::Plain;
  }
}

ColorHSL RandomColors::GetDiceBaseColor() {
  const int n = _rand.Next(0, 9);
  switch (n) {
    case 0: return ColorHSL(0.0f, 0.0f, 0.0f);
    case 1: return ColorHSL(1.0f, 0.0f, 1.0f);
    case 2: return floorColor;
    // n is 3 to 8 here, so n % 3 meets each interface colour twice.
    default: return buttonColors[static_cast<std::size_t>(n % 3)];
  }
}

// Reads floorColor and buttonColors through GetDiceBaseColor, so both must be filled first. A
// black or white base has saturation 0 and a saturation shift of 0, so the result stays a grey.
ColorHSL RandomColors::GetDiceColor(float diceHueShift, int diceRandomScheme, int shifts) {
  const ColorHSL base = GetDiceBaseColor();
  const float h = GenerateHue(ColorScheme::Complementary, base.H(), diceHueShift, shifts);
  const float saturationShift = base.S() * RandomRange(0.2f, 1.0f);
  const float s = GenerateSaturation(ColorScheme::Complementary, base.S(), saturationShift, shifts);
  const float lightnessShift = GenerateLightnessShift(diceRandomScheme, base.L());
  const float l = GenerateLightness(base.L(), lightnessShift, diceRandomScheme, shifts);
  return {h, s, l};
}

int RandomColors::DrawScheme() { return _rand.Next(0, static_cast<std::int32_t>(kDiceSchemes.size())); }

// The draws happen in a fixed order (each step reads the results of the steps before it), so a
// seed always gives the same look.
RandomColors& RandomColors::Randomize() {
  // Interface colours: a triad, each darker than the one before.
  {
    const float mainHue = RandomRange(0.0f, 1.0f);
    const float hueShift = GenerateHueShift(ColorScheme::Triadic);
    const float mainSaturation = RandomRange(0.7f, 1.0f);
    const float saturationShift = mainSaturation * RandomRange(0.2f, 0.5f);
    const float mainLightness = RandomRange(0.4f, 0.7f);
    // Scheme 1 darkens. A main lightness of 0.6 and a factor of 0.5 give a step of 0.045, so the
    // colours get 0.6, 0.555 and 0.51.
    const float lightnessShift = GenerateLightnessShift(1, mainLightness);
    for (int i = 0; i < 3; ++i) {
      buttonColors[static_cast<std::size_t>(i)] =
          ColorHSL(GenerateHue(ColorScheme::Triadic, mainHue, hueShift, i),
                   GenerateSaturation(ColorScheme::Triadic, mainSaturation, saturationShift, i),
                   GenerateLightness(mainLightness, lightnessShift, 1, i));
    }
  }

  // Floor: a variation of one interface colour with inverted lightness.
  {
    const ColorHSL base = buttonColors[static_cast<std::size_t>(_rand.Next(0, 3))];
    const float hueShift = RandomRange(0.03f, 0.08f);
    const float saturationFactor = RandomRange(0.1f, 0.8f);
    const int randomScheme = _rand.Next(0, 3);
    // Gives 1 or 2, not 0, so the floor's hue moves at least 0.03 from its base.
    const int shifts = _rand.Next(1, 3);
    const float h = GenerateHue(ColorScheme::Analogous, base.H(), hueShift, shifts);
    const float s = GenerateSaturation(ColorScheme::Analogous, base.S(), base.S() * saturationFactor, shifts);
    const float lightnessShift = GenerateLightnessShift(randomScheme, base.L());
    // The step is sized from the base's own lightness but applied to the inverted one: base 0.6,
    // scheme 0, step 0.03 and two shifts give 0.4 + 0.06 = 0.46.
    const float l = GenerateLightness(1.0f - base.L(), lightnessShift, randomScheme, shifts);
    floorColor = ColorHSL(h, s, l);
  }

  // Effects, one per group.
  {
    // Effects come before the primaries, which check them for Glow.
    _lastSchemes[0] = DrawScheme();
    const auto& pattern = kDiceSchemes[static_cast<std::size_t>(_lastSchemes[0])];
    for (int g = 0; g <= LargestGroup(pattern); ++g) {
      const DiceEffect effect = GetRandomDiceEffect();
      for (std::size_t i = 0; i < 6; ++i)
        if (pattern[i] == g) diceEffects[i] = effect;
    }
  }

  // Shared by primaries and secondaries, and used again by the separation pass at the end.
  const float diceHueShift = GenerateHueShift(ColorScheme::Complementary);
  const int diceRandomScheme = _rand.Next(0, 3);

  // Primaries: a glowing die takes the pure hue.
  {
    // A fresh pattern, independent of the effects' one, so dice with the same effect can differ in
    // colour.
    _lastSchemes[1] = DrawScheme();
    const auto& pattern = kDiceSchemes[static_cast<std::size_t>(_lastSchemes[1])];
    for (int g = 0; g <= LargestGroup(pattern); ++g) {
      const ColorHSL c = GetDiceColor(diceHueShift, diceRandomScheme, g);
      for (std::size_t i = 0; i < 6; ++i) {
        if (pattern[i] != g) continue;
        // Only the hue survives for Glow: a black base in group 0 has hue 0 and becomes pure red.
        // Tested per die, since one colour group can mix effects.
        dicePrimaries[i] = diceEffects[i] == DiceEffect::Glow ? ColorHSL(c.H(), 1.0f, 0.5f) : c;
      }
    }
  }

  // Secondaries.
  {
    _lastSchemes[2] = DrawScheme();
    const auto& pattern = kDiceSchemes[static_cast<std::size_t>(_lastSchemes[2])];
    for (int g = 0; g <= LargestGroup(pattern); ++g) {
      const ColorHSL c = GetDiceColor(diceHueShift, diceRandomScheme, g);
      for (std::size_t i = 0; i < 6; ++i)
        if (pattern[i] == g) diceSecondaries[i] = c;
    }
  }

  // Keep each die's two colours apart in hue and lightness.
  for (std::size_t i = 0; i < 6; ++i) {
    const ColorHSL& primary = dicePrimaries[i];
    const ColorHSL& secondary = diceSecondaries[i];
    float h = secondary.H();
    // Only the secondary moves, so the primary keeps its drawn colour and a glowing die its pure
    // hue.
    if (std::abs(primary.H() - secondary.H()) <= 0.1f) h = WrapUnit(secondary.H() + diceHueShift);
    float l = secondary.L();
    if (std::abs(primary.L() - secondary.L()) <= 0.1f) {
      const float lightnessShift = GenerateLightnessShift(diceRandomScheme, secondary.L());
      // Inverts the lightness, then takes one step: black on black turns the secondary's lightness
      // to 1. The extra draw happens only for dice that need it, so the number of draws varies
      // between seeds.
      l = GenerateLightness(1.0f - secondary.L(), lightnessShift, diceRandomScheme, 1);
    }
    diceSecondaries[i] = ColorHSL(h, secondary.S(), l);
  }
  return *this;
}

}  // namespace tumbo
