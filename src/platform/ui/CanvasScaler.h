#pragma once
// How a canvas turns the screen's pixels into canvas units. The app's canvases use a reference
// resolution of 720 x 1280 (portrait) and expand: the canvas is at least 720 units wide and
// 1280 high, and one canvas unit is the same number of pixels in both directions.

#include <glm/vec2.hpp>

#include "platform/host/Component.h"

namespace tumbo {

enum class ScaleMode {
  /// Blend of fitting the width and fitting the height (logarithmic, by `matchWidthOrHeight`).
  MatchWidthOrHeight,
  /// The whole reference resolution stays visible; the canvas grows along the longer side.
  Expand,
  /// The canvas never exceeds the reference resolution; it shrinks along the shorter side.
  Shrink,
  /// One canvas unit is one pixel.
  ConstantPixelSize,
};

class CanvasScaler : public Component {
 public:
  glm::vec2 referenceResolution{720.0f, 1280.0f};
  ScaleMode scaleMode = ScaleMode::Expand;
  /// 0 fits the width, 1 the height (MatchWidthOrHeight only).
  float matchWidthOrHeight = 0.0f;

  /// Pixels per canvas unit for a screen of that size.
  [[nodiscard]] float ScaleFactorFor(float screenWidth, float screenHeight) const;

 protected:
  friend class SceneObject;
  CanvasScaler() = default;
};

}  // namespace tumbo
