/*
 * Keeps hue, saturation and lightness in range on every store and converts them to RGB by blending
 * a pure hue with grey, then with white or black.
 */
#include "look/ColorHSL.h"

#include <algorithm>
#include <cmath>

namespace tumbo {

float WrapUnit(float value) {
  float wrapped = value - std::floor(value);
  // A tiny negative value minus its floor rounds to exactly 1 in single precision.
  return wrapped >= 1.0f ? 0.0f : wrapped;
}

float ClampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

ColorHSL::ColorHSL(float h, float s, float l) : _h(WrapUnit(h)), _s(ClampUnit(s)), _l(ClampUnit(l)) {}

void ColorHSL::SetH(float h) { _h = WrapUnit(h); }
void ColorHSL::SetS(float s) { _s = ClampUnit(s); }
void ColorHSL::SetL(float l) { _l = ClampUnit(l); }

namespace {

// The fully saturated, full-value colour of hue `h` in [0, 1).
glm::vec4 PureHue(float h) {
  // Hue 0.25 gives sector 1.5, so i = 1, f = 0.5 and the colour is (0.5, 1, 0).
  float sector = h * 6.0f;
  int i = static_cast<int>(std::floor(sector));
  float f = sector - static_cast<float>(i);
  switch (i % 6) {
    case 0: return {1.0f, f, 0.0f, 1.0f};
    case 1: return {1.0f - f, 1.0f, 0.0f, 1.0f};
    case 2: return {0.0f, 1.0f, f, 1.0f};
    case 3: return {0.0f, 1.0f - f, 1.0f, 1.0f};
    case 4: return {f, 0.0f, 1.0f, 1.0f};
    default: return {1.0f, 0.0f, 1.0f - f, 1.0f};
  }
}

}  // namespace

glm::vec4 ColorHSL::Rgb() const {
  glm::vec4 c = PureHue(WrapUnit(_h));
  const float saturation = ClampUnit(_s);
  // Only one of the two blends acts at a time: up to l = 0.5 towardsWhite is 0, from there on
  // towardsBlack is 1. Full red at l = 0.75 gets towardsWhite 0.5 and becomes (1, 0.5, 0.5).
  const float towardsWhite = ClampUnit(2.0f * _l - 1.0f);
  const float towardsBlack = ClampUnit(2.0f * _l);
  for (int k = 0; k < 3; ++k) {
    c[k] = 0.5f + (c[k] - 0.5f) * saturation;
    c[k] = c[k] + (1.0f - c[k]) * towardsWhite;
    c[k] = c[k] * towardsBlack;
  }
  c.a = 1.0f;
  return c;
}

}  // namespace tumbo
