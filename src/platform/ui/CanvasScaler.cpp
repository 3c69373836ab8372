/*
 * Turns a screen size into the number of pixels per canvas unit by comparing it with the reference
 * resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace tumbo {

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
  float sx = screenWidth / std::max(1.0f, referenceResolution.x);
  float sy = screenHeight / std::max(1.0f, referenceResolution.y);
  switch (scaleMode) {
    case ScaleMode::MatchWidthOrHeight: {
      float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // Averages in powers of two: factors 2 and 0.5 at t 0.5 give 1, not 1.25.
      return std::exp2(std::log2(sx) * (1.0f - t) + std::log2(sy) * t);
    }
    case ScaleMode::Expand: return std::min(sx, sy);
    case ScaleMode::Shrink: return std::max(sx, sy);
    case ScaleMode::ConstantPixelSize: return 1.0f;
  }
  return 1.0f;
}

}  // namespace tumbo
