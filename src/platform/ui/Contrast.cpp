#include "platform/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace tumbo::Contrast {
namespace {

float Linear(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

float Luminance(glm::vec4 c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float Ratio(glm::vec4 a, glm::vec4 b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

glm::vec4 BlackOrWhiteOn(glm::vec4 background) {
  return Ratio(kWhite, background) >= Ratio(kBlack, background) ? kWhite : kBlack;
}

glm::vec4 ReadableOn(glm::vec4 color, glm::vec4 background, float minRatio) {
  if (Ratio(color, background) >= minRatio) return color;
  const glm::vec4 target = BlackOrWhiteOn(background);
  // The ratio need not grow all the way (a colour darker than a dark background first nears it
  // on its way to white), so the first step that reads wins.
  constexpr int kSteps = 100;
  for (int i = 1; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    glm::vec4 mixed = color + (target - color) * t;
    mixed.a = color.a;
    if (Ratio(mixed, background) >= minRatio) return mixed;
  }
  return {target.r, target.g, target.b, color.a};
}

}  // namespace tumbo::Contrast
