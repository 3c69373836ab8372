#pragma once
// Invents a whole look in one call: three interface colours (a triad), a floor colour (an
// analogous variation of one interface colour with inverted lightness) and, for each of the six
// dice, an effect and two complementary colours, the dice grouped by patterns so that several
// share a look. Everything is single precision and drawn from the object's own generator, seeded
// from the clock unless a seed is given. Main thread only.

#include <array>
#include <cstdint>

#include "look/ColorHSL.h"
#include "records/DiceSetRecords.h"
#include "platform/host/Random.h"

namespace tumbo {

enum class ColorScheme : std::int32_t { Analogous = 0, Complementary = 1, Triadic = 2, Tetradic = 3 };

class RandomColors {
 public:
  /// Group of each die (0 to 5) in each of the seven grouping patterns; drawn uniformly, so all
  /// dice alike 3/7, two alternating groups 2/7, three groups 1/7, six different dice 1/7.
  static constexpr std::array<std::array<int, 6>, 7> kDiceSchemes{{
      {0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0},
      {0, 1, 0, 1, 0, 1},
      {0, 1, 0, 1, 0, 1},
      {0, 1, 2, 0, 1, 2},
      {0, 1, 2, 3, 4, 5},
  }};

  /// Seeded from the clock.
  RandomColors();
  /// Seeded with `seed` (tests, reproducible runs).
  explicit RandomColors(std::uint64_t seed);

  /// Fills every output field anew; afterwards they hold values of this call only.
  RandomColors& Randomize();

  /// min + (max - min) * r, r the generator's next double in [0, 1) taken to single precision.
  float RandomRange(float min, float max);
  float GenerateHueShift(ColorScheme scheme);
  [[nodiscard]] static float GenerateHue(ColorScheme scheme, float mainHue, float hueShift, int shifts);
  [[nodiscard]] static float GenerateSaturation(ColorScheme scheme, float mainSaturation, float saturationShift,
                                                int shifts);
  /// randomScheme 0 (lighter steps), 1 (darker steps) or 2 (lighter in pairs); others give 0.5
  /// without a draw.
  float GenerateLightnessShift(int randomScheme, float mainLightness);
  [[nodiscard]] static float GenerateLightness(float mainLightness, float lightnessShift, int randomScheme,
                                               int shifts);
  /// Plain 5/8, Shiny, Glass, Glow 1/8 each.
  DiceEffect GetRandomDiceEffect();
  /// Black, white or the floor 1/9 each, each interface colour 2/9.
  ColorHSL GetDiceBaseColor();
  ColorHSL GetDiceColor(float diceHueShift, int diceRandomScheme, int shifts);

  /// The generator (tests compare draws against a copy of it).
  [[nodiscard]] Rng& Generator() { return _rand; }
  /// Patterns drawn by the last Randomize for the effects, the primaries and the secondaries.
  [[nodiscard]] const std::array<int, 3>& LastSchemes() const { return _lastSchemes; }

  /// Interface colours for WARN, PRIMARY, ACCENT.
  std::array<ColorHSL, 3> buttonColors{};
  std::array<ColorHSL, 6> dicePrimaries{};
  std::array<ColorHSL, 6> diceSecondaries{};
  std::array<DiceEffect, 6> diceEffects{DiceEffect::Plain, DiceEffect::Plain, DiceEffect::Plain,
                                        DiceEffect::Plain, DiceEffect::Plain, DiceEffect::Plain};
  ColorHSL floorColor;

 private:
  int DrawScheme();

  Rng _rand;
  std::array<int, 3> _lastSchemes{};
};

}  // namespace tumbo
