/*
 * Checks the colour type and the random look built on it, from single formulas up to whole looks.
 * The tables pin hue, saturation and lightness for given inputs. The drawing tests copy the
 * object's generator and predict results from the copy, which works only while each call takes the
 * expected number of draws in the expected order. The last tests run Randomize over many fixed
 * seeds and check the relations between its colours, the odds of its choices and that a seed
 * repeats its look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/vec3.hpp>

#include "look/ColorHSL.h"
#include "look/RandomColors.h"

namespace tumbo {
namespace {

constexpr float kEps = 1e-5f;

// The three colour channels may be off by rounding, but alpha has to be exactly 1.
void ExpectRgb(glm::vec4 actual, glm::vec3 expected, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], kEps) << what << " channel " << k;
  EXPECT_EQ(actual.a, 1.0f) << what;
}

// Hue goes around the circle, so 1.25 becomes 0.25 and -0.25 becomes 0.75, while saturation and
// lightness stop at 0 and 1. A hue of exactly 1 is stored as 0.
TEST(ColorHSL, WrapsHueAndClampsSaturationAndLightness) {
  struct Case {
    float h, s, l;
    float wantH, wantS, wantL;
  };
  const Case cases[] = {
      {1.25f, 2.0f, -1.0f, 0.25f, 1.0f, 0.0f}, {-0.25f, -1.0f, 2.0f, 0.75f, 0.0f, 1.0f},
      {1.0f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f},    {3.5f, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f},
      {-1e-9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},  // rounds to 1 after the floor: stays in [0, 1)
  };
  for (const Case& c : cases) {
    ColorHSL built(c.h, c.s, c.l);
    EXPECT_FLOAT_EQ(built.H(), c.wantH) << "h " << c.h;
    EXPECT_FLOAT_EQ(built.S(), c.wantS) << "s " << c.s;
    EXPECT_FLOAT_EQ(built.L(), c.wantL) << "l " << c.l;
    EXPECT_LT(built.H(), 1.0f);
    ColorHSL set;
    set.SetH(c.h);
    set.SetS(c.s);
    set.SetL(c.l);
    // Exact equality, so the setters must wrap and clamp with the same arithmetic as the
    // constructor.
    EXPECT_EQ(set, built) << "the setters store like the constructor, h " << c.h;
  }
  EXPECT_EQ(ColorHSL(), ColorHSL(0, 0, 0));
  ExpectRgb(ColorHSL().Rgb(), {0, 0, 0}, "default is black");
}

// Light green shows the arithmetic: at lightness 0.75 and saturation 1 the channels spread over 1
// - |2 * 0.75 - 1| = 0.5, centred on 0.75. Green gets 1 and the other two 0.5.
TEST(ColorHSL, ConvertsToRgb) {
  struct Case {
    ColorHSL hsl;
    glm::vec3 rgb;
    const char* what;
  };
  const Case cases[] = {
      {{0, 1, 0.5f}, {1, 0, 0}, "pure red"},
      {{1.0f / 3.0f, 1, 0.75f}, {0.5f, 1, 0.5f}, "light green"},
      {{0.6f, 0, 0.3f}, {0.3f, 0.3f, 0.3f}, "grey, hue ignored"},
      {{1.25f, 2, -1}, {0, 0, 0}, "clamped to black"},
      {{2.0f / 3.0f, 1, 0.5f}, {0, 0, 1}, "pure blue"},
      {{1.0f / 6.0f, 1, 0.25f}, {0.5f, 0.5f, 0}, "dark yellow"},
      {{0.5f, 0.5f, 0.5f}, {0.25f, 0.75f, 0.75f}, "half-saturated cyan"},
      {{0.9f, 0.7f, 1}, {1, 1, 1}, "lightness 1 is white"},
      {{5.0f / 6.0f, 1, 0.5f}, {1, 0, 1}, "magenta"},
  };
  for (const Case& c : cases) ExpectRgb(c.hsl.Rgb(), c.rgb, c.what);
}

// The first three schemes add hueShift once per shift and wrap: 0.2 + 2 * 0.52 = 1.24 gives 0.24.
// The tetradic rows go by parity instead: 1, 3 and -1 add hueShift once, while 0 and 2 add half
// the circle, so 0.7 gives 0.2. A scheme outside the enum gives 0.
TEST(RandomColors, HueTable) {
  struct Case {
    ColorScheme scheme;
    float mainHue, hueShift;
    int shifts;
    float want;
  };
  const Case cases[] = {
      {ColorScheme::Analogous, 0.9f, 0.05f, 3, 0.05f},  {ColorScheme::Complementary, 0.2f, 0.52f, 1, 0.72f},
      {ColorScheme::Complementary, 0.2f, 0.52f, 2, 0.24f}, {ColorScheme::Triadic, 0.5f, 0.34f, 0, 0.5f},
      {ColorScheme::Triadic, 0.5f, 0.34f, 2, 0.18f},    {ColorScheme::Tetradic, 0.2f, 0.3f, 1, 0.5f},
      {ColorScheme::Tetradic, 0.2f, 0.3f, 3, 0.5f},     {ColorScheme::Tetradic, 0.7f, 0.3f, 2, 0.2f},
      {ColorScheme::Tetradic, 0.7f, 0.3f, 0, 0.2f},     {ColorScheme::Tetradic, 0.7f, 0.4f, -1, 0.1f},
      {static_cast<ColorScheme>(9), 0.7f, 0.3f, 1, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(RandomColors::GenerateHue(c.scheme, c.mainHue, c.hueShift, c.shifts), c.want, kEps)
        << "scheme " << static_cast<int>(c.scheme) << " shifts " << c.shifts;
}

// The complementary and tetradic rows step down once per two shifts: 0.8 stays at one shift, is
// 0.47 at two and three, and 0.14 at four. The triadic rows step at the third shift, the analogous
// ones at each shift, by 0.08 for a shift of 0.5. Results are held to 0 to 1.
TEST(RandomColors, SaturationTableStepsInPairsAndThrees) {
  struct Case {
    ColorScheme scheme;
    float main, shift;
    int shifts;
    float want;
  };
  const Case cases[] = {
      {ColorScheme::Complementary, 0.8f, 0.5f, 1, 0.8f},  {ColorScheme::Complementary, 0.8f, 0.5f, 2, 0.47f},
      {ColorScheme::Complementary, 0.8f, 0.5f, 3, 0.47f}, {ColorScheme::Tetradic, 0.8f, 0.5f, 4, 0.14f},
      {ColorScheme::Complementary, 0.2f, 0.5f, 4, 0.0f},  // clamped
      {ColorScheme::Triadic, 0.9f, 0.3f, 2, 0.9f},        {ColorScheme::Triadic, 0.9f, 0.3f, 3, 0.45f},
      {ColorScheme::Analogous, 0.9f, 0.5f, 1, 0.82f},     {ColorScheme::Analogous, 0.9f, 0.5f, 2, 0.74f},
      {ColorScheme::Analogous, 0.9f, -10.0f, 1, 1.0f},    // clamped
      {static_cast<ColorScheme>(-1), 0.1f, 0.5f, 1, 0.95f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(RandomColors::GenerateSaturation(c.scheme, c.main, c.shift, c.shifts), c.want, kEps)
        << "scheme " << static_cast<int>(c.scheme) << " shifts " << c.shifts;
}

// Scheme 0 lightens with each shift and scheme 1 darkens, both stopping at the ends of the range.
// Scheme 2 runs one step behind: one shift leaves 0.5 as it is, three add 0.2. Other schemes
// answer 0.5 whatever the main lightness.
TEST(RandomColors, LightnessTable) {
  struct Case {
    int randomScheme;
    float main, shift;
    int shifts;
    float want;
  };
  const Case cases[] = {
      {0, 0.5f, 0.1f, 2, 0.7f}, {0, 0.9f, 0.1f, 2, 1.0f}, {1, 0.5f, 0.1f, 2, 0.3f}, {1, 0.1f, 0.1f, 2, 0.0f},
      {2, 0.5f, 0.1f, 1, 0.5f}, {2, 0.5f, 0.1f, 3, 0.7f}, {3, 0.1f, 0.1f, 1, 0.5f}, {-1, 0.9f, 0.1f, 1, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(RandomColors::GenerateLightness(c.main, c.shift, c.randomScheme, c.shifts), c.want, kEps)
        << "scheme " << c.randomScheme << " shifts " << c.shifts;
}

// The drawing operations take exactly the draws the tables name, from the object's generator.
TEST(RandomColors, DrawsComeFromTheGeneratorInSinglePrecision) {
  RandomColors colors(42);
  // A copy in the same state yields the same numbers, while drawing from it leaves the object's
  // generator alone.
  Rng copy = colors.Generator();
  // The draw is narrowed to float before any arithmetic. Doing the sums in double and narrowing at
  // the end could change the last bit and fail the exact comparisons below.
  auto next = [&copy] { return static_cast<float>(copy.NextDouble()); };

  // From here each line takes one draw on both sides, so the order of the lines matters. The
  // constants are written in the form the results need: 0.9f - 0.2f is not sure to equal 0.7f in
  // single precision.
  EXPECT_EQ(colors.RandomRange(0.2f, 0.9f), 0.2f + (0.9f - 0.2f) * next());
  EXPECT_EQ(colors.GenerateHueShift(ColorScheme::Complementary), (0.03f + 0.02f * next()) + 0.5f);
  EXPECT_EQ(colors.GenerateHueShift(ColorScheme::Triadic), (0.01f + (0.025f - 0.01f) * next()) + 0.33f);
  EXPECT_EQ(colors.GenerateHueShift(ColorScheme::Analogous), 0.03f + (0.08f - 0.03f) * next());
  EXPECT_EQ(colors.GenerateHueShift(ColorScheme::Tetradic), 0.1f + (0.4f - 0.1f) * next());
  EXPECT_EQ(colors.GenerateLightnessShift(0, 0.4f), (1.0f - 0.4f) * 0.15f * (0.2f + (0.9f - 0.2f) * next()));
  EXPECT_EQ(colors.GenerateLightnessShift(1, 0.4f), 0.4f * 0.15f * (0.2f + (0.9f - 0.2f) * next()));
  EXPECT_EQ(colors.GenerateLightnessShift(2, 0.7f), (1.0f - 0.7f) * 0.15f * (0.2f + (0.9f - 0.2f) * next()));

  // Values outside the tables answer without a draw.
  EXPECT_EQ(colors.GenerateLightnessShift(7, 0.3f), 0.5f);
  EXPECT_EQ(colors.GenerateHueShift(static_cast<ColorScheme>(4)), 0.0f);
  // Both generators have made eight draws by now. One extra draw on the object's side would put it
  // ahead and the next numbers would differ.
  EXPECT_EQ(colors.Generator().NextU32(), copy.NextU32()) << "an out-of-table call drew from the generator";
}

TEST(RandomColors, EffectAndBaseColourFollowTheirDrawnNumbers) {
  RandomColors colors(7);
  colors.buttonColors = {ColorHSL(0.1f, 0.5f, 0.5f), ColorHSL(0.4f, 0.6f, 0.4f), ColorHSL(0.7f, 0.7f, 0.3f)};
  colors.floorColor = ColorHSL(0.2f, 0.3f, 0.8f);
  // Draws 0 and 4 to 7 all mean Plain, which gives it five chances in eight and the other effects
  // one each.
  const DiceEffect effectOf[8] = {DiceEffect::Plain, DiceEffect::Shiny, DiceEffect::Glass, DiceEffect::Glow,
                                  DiceEffect::Plain, DiceEffect::Plain, DiceEffect::Plain, DiceEffect::Plain};
  // Black, white and the floor colour have one chance in nine each, and each button colour has
  // two, at draws 3 and 6, 4 and 7, or 5 and 8.
  const ColorHSL baseOf[9] = {ColorHSL(0, 0, 0),        ColorHSL(0, 0, 1),        colors.floorColor,
                              colors.buttonColors[0],   colors.buttonColors[1],   colors.buttonColors[2],
                              colors.buttonColors[0],   colors.buttonColors[1],   colors.buttonColors[2]};
  std::set<int> seenEffects, seenBases;
  for (int round = 0; round < 300; ++round) {
    // Copied again before each call, because the call before it moved the object's generator on.
    Rng copy = colors.Generator();
    int n = copy.Next(0, 8);
    seenEffects.insert(n);
    EXPECT_EQ(colors.GetRandomDiceEffect(), effectOf[n]) << "draw " << n;
    copy = colors.Generator();
    n = copy.Next(0, 9);
    seenBases.insert(n);
    EXPECT_EQ(colors.GetDiceBaseColor(), baseOf[n]) << "draw " << n;
  }
  // Shows that the rounds reached each entry of both tables, so none went unchecked.
  EXPECT_EQ(seenEffects.size(), 8u);
  EXPECT_EQ(seenBases.size(), 9u);
  EXPECT_EQ(ColorHSL(1, 0, 1).H(), 0.0f) << "white's hue wraps to 0";
}

// The shorter way around the circle: 0.95 and 0.05 differ by 0.9 directly but lie 0.1 apart. Both
// hues must be in [0, 1).
float HueDistance(float a, float b) {
  float d = std::abs(a - b);
  return std::min(d, 1.0f - d);
}

TEST(RandomColors, RandomizeKeepsItsHarmonies) {
  for (std::uint64_t seed = 1; seed <= 600; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomColors colors(seed);
    RandomColors& same = colors.Randomize();
    ASSERT_EQ(&same, &colors);

    // The triad: equal saturation, hues a third apart, each darker than the one before.
    const auto& b = colors.buttonColors;
    EXPECT_EQ(b[0].S(), b[1].S());
    EXPECT_EQ(b[1].S(), b[2].S());
    EXPECT_GE(b[0].S(), 0.7f);
    for (int i = 0; i < 2; ++i) {
      // Wrapping keeps the step positive where the hue passes 1: from 0.8 to 0.14 is -0.66, which
      // becomes 0.34.
      float step = WrapUnit(b[i + 1].H() - b[i].H());
      // The bounds are the triadic shift's own range, 0.33 plus 0.01 to 0.025.
      EXPECT_GE(step, 0.34f - kEps);
      EXPECT_LE(step, 0.355f + kEps);
      EXPECT_GE(b[i].L(), b[i + 1].L());
    }
    EXPECT_GE(b[0].L(), 0.4f);
    EXPECT_LE(b[0].L(), 0.7f);

    // The floor lies 0.03 to 0.16 around the circle from one interface colour.
    bool nearOne = false;
    for (const ColorHSL& c : b) {
      float d = HueDistance(colors.floorColor.H(), c.H());
      nearOne = nearOne || (d >= 0.03f - kEps && d <= 0.16f + kEps);
    }
    EXPECT_TRUE(nearOne) << "floor hue " << colors.floorColor.H();

    // A row of kDiceSchemes gives each die a group number, and dice with the same number share
    // what the pattern governs. The first of LastSchemes is the pattern of the effects, the second
    // that of the primary colours.
    const auto groupsOf = [](int scheme) { return RandomColors::kDiceSchemes[static_cast<std::size_t>(scheme)]; };
    const auto effects = groupsOf(colors.LastSchemes()[0]);
    const auto primaries = groupsOf(colors.LastSchemes()[1]);
    for (std::size_t i = 0; i < 6; ++i) {
      const ColorHSL& p = colors.dicePrimaries[i];
      const ColorHSL& s = colors.diceSecondaries[i];
      if (colors.diceEffects[i] == DiceEffect::Glow) {
        EXPECT_EQ(p.S(), 1.0f) << "die " << i;
        EXPECT_EQ(p.L(), 0.5f) << "die " << i;
      }
      // After the separation no die has two colours of nearly one hue.
      EXPECT_GT(std::abs(p.H() - s.H()), 0.1f) << "die " << i;
      for (std::size_t j = 0; j < 6; ++j) {
        if (effects[i] == effects[j]) {
          EXPECT_EQ(colors.diceEffects[i], colors.diceEffects[j]) << i << "," << j;
        }
        if (primaries[i] == primaries[j]) {
          // Only the hue is compared. Glow fixes saturation and lightness, and dice of one primary
          // group may have different effects.
          EXPECT_EQ(p.H(), colors.dicePrimaries[j].H()) << i << "," << j;
        }
      }
    }
  }
}

TEST(RandomColors, AlternatingPatternSharesEffectsBetweenEvenAndOddDice) {
  int alternating = 0;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    RandomColors colors(seed);
    colors.Randomize();
    const int scheme = colors.LastSchemes()[0];
    // Patterns 3 and 4 are the alternating ones; looks drawn with another pattern say nothing
    // here.
    if (scheme != 3 && scheme != 4) continue;
    ++alternating;
    const auto& e = colors.diceEffects;
    EXPECT_TRUE(e[0] == e[2] && e[2] == e[4]) << "seed " << seed;
    EXPECT_TRUE(e[1] == e[3] && e[3] == e[5]) << "seed " << seed;
  }
  // Two patterns in seven make about 86 of 300 seeds. The bound keeps the test from passing with
  // hardly a look examined.
  EXPECT_GT(alternating, 40);
}

TEST(RandomColors, PatternsAndEffectsFollowTheirOdds) {
  RandomColors colors(2024);
  // Each pattern is expected 2000 times. The tolerance of 0.015 allows 210 either way, about five
  // standard deviations, and the fixed seed makes the counts the same on each run.
  constexpr int kRuns = 14000;
  int schemeCount[7] = {};
  int effectCount[4] = {};
  for (int run = 0; run < kRuns; ++run) {
    colors.Randomize();
    ++schemeCount[colors.LastSchemes()[2]];
    // One die per run is enough, and counting more would weigh runs by how their pattern groups
    // the dice.
    ++effectCount[static_cast<int>(colors.diceEffects[0])];
  }
  for (int s = 0; s < 7; ++s) EXPECT_NEAR(schemeCount[s] / double(kRuns), 1.0 / 7.0, 0.015) << "pattern " << s;
  EXPECT_NEAR(effectCount[0] / double(kRuns), 5.0 / 8.0, 0.02);
  for (int e = 1; e < 4; ++e) EXPECT_NEAR(effectCount[e] / double(kRuns), 1.0 / 8.0, 0.015) << "effect " << e;
}

TEST(RandomColors, OneSeedGivesOneLookAndEachCallReplacesIt) {
  RandomColors a(99), b(99);
  a.Randomize();
  b.Randomize();
  EXPECT_EQ(a.buttonColors, b.buttonColors);
  EXPECT_EQ(a.floorColor, b.floorColor);
  EXPECT_EQ(a.dicePrimaries, b.dicePrimaries);
  EXPECT_EQ(a.diceSecondaries, b.diceSecondaries);
  EXPECT_EQ(a.diceEffects, b.diceEffects);
  // A copy, since the next Randomize overwrites the member.
  const auto first = a.buttonColors;
  a.Randomize();
  EXPECT_NE(a.buttonColors, first);
}

}  // namespace
}  // namespace tumbo
