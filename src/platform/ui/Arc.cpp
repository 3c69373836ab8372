/*
 * Builds a ring segment as a strip of triangles between an outer and an inner edge, stepping round
 * by angle.
 */
#include "platform/ui/Arc.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/ui/UiPainter.h"

namespace tumbo {

void Arc::Populate(UiPainter& painter, const UiRect& rect) {
  const float outer = std::min(rect.width, rect.height) * 0.5f;
  // A thickness beyond the radius stops at the centre, giving a filled wedge.
  const float inner = std::max(0.0f, outer - thickness);
  if (outer <= 0.0f || sweepDegrees <= 0.0f) return;
  const glm::vec2 centre = rect.Center();
  // About one segment per three pixels of the outer edge keeps the curve smooth at any size.
  const float sweep = glm::radians(std::min(sweepDegrees, 360.0f));
  // A radius of 50 units over 270 degrees at one pixel per unit gives 50 * 4.71 / 3, so 78
  // segments; tiny arcs still get 8.
  const int segments = std::clamp(static_cast<int>(outer * sweep * painter.PixelsPerUnit() / 3.0f), 8, 256);
  const glm::vec4 color = DrawColor();
  painter.UseTexture({});
  std::uint32_t prevOuter = 0, prevInner = 0;
  // Runs to segments inclusive, as n pieces need n + 1 vertex pairs; a full circle repeats its
  // first pair.
  for (int i = 0; i <= segments; ++i) {
    float a = glm::radians(startDegrees) + sweep * static_cast<float>(i) / static_cast<float>(segments);
    glm::vec2 dir{std::cos(a), std::sin(a)};
    std::uint32_t o = painter.Vertex(centre + dir * outer, {0, 0}, color);
    std::uint32_t n = painter.Vertex(centre + dir * inner, {0, 0}, color);
    if (i > 0) {
      painter.Triangle(prevOuter, o, n);
      painter.Triangle(prevOuter, n, prevInner);
    }
    prevOuter = o;
    prevInner = n;
  }
}

}  // namespace tumbo
