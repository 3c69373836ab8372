#pragma once
// A colour in the hue/saturation/lightness model, single precision. Hue wraps into [0, 1)
// (red 0, green 1/3, blue 2/3); saturation and lightness are clamped to [0, 1] when set.

#include <glm/vec4.hpp>

namespace tumbo {

class ColorHSL {
 public:
  /// Black: (0, 0, 0).
  ColorHSL() = default;
  /// Stores the three values with the same wrapping and clamping as the setters.
  ColorHSL(float h, float s, float l);

  [[nodiscard]] float H() const { return _h; }
  [[nodiscard]] float S() const { return _s; }
  [[nodiscard]] float L() const { return _l; }
  /// Stores `h` minus its floor: 1.25 -> 0.25, -0.25 -> 0.75, 1 -> 0.
  void SetH(float h);
  void SetS(float s);
  void SetL(float l);

  /// The colour in RGB, alpha 1: (h, 0, l) is the grey l, (h, 1, 0.5) the pure hue, L = 1 white.
  [[nodiscard]] glm::vec4 Rgb() const;

  friend bool operator==(const ColorHSL&, const ColorHSL&) = default;

 private:
  float _h = 0.0f;
  float _s = 0.0f;
  float _l = 0.0f;
};

/// `value` minus its floor, in [0, 1) (a value that rounds up to 1 gives 0).
float WrapUnit(float value);
/// `value` clamped to [0, 1].
float ClampUnit(float value);

}  // namespace tumbo
