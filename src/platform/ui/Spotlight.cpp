/*
 * Paints a dimming layer with a soft-edged rounded hole and decides which points on it count as
 * hits. Both Populate and HitTest ask Hole() afresh, so a moving target needs no notification.
 * Populate splits the layer into four bands around a box, then fills the box with a fade ring and
 * corner pieces. HitTest uses the plain padded rectangle, ignoring the rounding and the fade.
 */
#include "platform/ui/Spotlight.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/host/Scene.h"
#include "platform/ui/UiPainter.h"

namespace tumbo {

std::optional<UiRect> Spotlight::Hole() const {
  RectTransform* t = target.Get();
  if (!t || !t->Object().ActiveInHierarchy()) return std::nullopt;
  UiRect bounds = t->CanvasBounds();
  for (const UiRect& r : alsoLit) {
    // Grows the bounds to the union: x from 0 to 100 joined with 80 to 150 becomes 0 to 150.
    const glm::vec2 mn = glm::min(bounds.Min(), r.Min()), mx = glm::max(bounds.Max(), r.Max());
    bounds = {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
  }
  auto lo = Rect().CanvasToLocal(bounds.Min());
  auto hi = Rect().CanvasToLocal(bounds.Max());
  if (!lo || !hi) return std::nullopt;
  // The corners are ordered again after the conversion, since a mirrored layer can swap them.
  const glm::vec2 a = glm::min(*lo, *hi) - glm::vec2(padding);
  const glm::vec2 b = glm::max(*lo, *hi) + glm::vec2(padding);
  return UiRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

bool Spotlight::HitTest(glm::vec2 localPoint, const UiRect& rect) const {
  if (!rect.Contains(localPoint)) return false;
  const std::optional<UiRect> hole = Hole();
  return !hole || !hole->Contains(localPoint);
}

void Spotlight::Populate(UiPainter& painter, const UiRect& rect) {
  const glm::vec4 dim = DrawColor();
  const std::optional<UiRect> hole = Hole();
  if (!hole) {
    painter.FillRect(rect, dim);
    return;
  }
  // Capped at half the shorter side so opposite arcs cannot cross: a 100 by 60 hole allows at most
  // 30.
  const float r = std::clamp(cornerRadius, 0.0f, std::min(hole->width, hole->height) * 0.5f);
  const float f = std::max(softness, 0.5f);
  const UiRect lit = *hole;
  const UiRect box{lit.x - f, lit.y - f, lit.width + 2 * f, lit.height + 2 * f};

  // The four bands around the box, clipped to the layer. Plain quads like the rest: the pieces
  // meet edge to edge and must not overlap (FillRect would add a fringe on a turned layer).
  painter.UseTexture({});
  const glm::vec2 lo = rect.Min(), hi = rect.Max();
  // A band pushed wholly off the layer collapses and is skipped: with the layer starting at x = 0
  // and the box at -10, the left band becomes 0 to 0.
  auto band = [&](float x0, float y0, float x1, float y1) {
    x0 = std::clamp(x0, lo.x, hi.x);
    x1 = std::clamp(x1, lo.x, hi.x);
    y0 = std::clamp(y0, lo.y, hi.y);
    y1 = std::clamp(y1, lo.y, hi.y);
    if (x1 <= x0 || y1 <= y0) return;
    const std::uint32_t a = painter.Vertex({x0, y0}, {0, 0}, dim), b = painter.Vertex({x1, y0}, {0, 0}, dim);
    const std::uint32_t c = painter.Vertex({x1, y1}, {0, 0}, dim), d = painter.Vertex({x0, y1}, {0, 0}, dim);
    painter.Triangle(a, b, c);
    painter.Triangle(a, c, d);
  };
  // The first two bands take the full width and the other two only the box's height, so no
  // translucent area is dimmed twice.
  band(lo.x, box.y + box.height, hi.x, hi.y);
  band(lo.x, lo.y, hi.x, box.y);
  band(lo.x, box.y, box.x, box.y + box.height);
  band(box.x + box.width, box.y, hi.x, box.y + box.height);

  // Inside the box: the fade ring between the lit rounded rectangle and the same shape grown by
  // the softness, and the four corners of the box outside that shape.
  constexpr int kArc = 10;
  // Centres and box corners share one order, counter-clockwise from the corner at maximum x and y,
  // matching the quarter turn that index c covers below.
  const std::array<glm::vec2, 4> centres{glm::vec2{lit.x + lit.width - r, lit.y + lit.height - r},
                                         glm::vec2{lit.x + r, lit.y + lit.height - r}, glm::vec2{lit.x + r, lit.y + r},
                                         glm::vec2{lit.x + lit.width - r, lit.y + r}};
  const std::array<glm::vec2, 4> boxCorners{glm::vec2{box.x + box.width, box.y + box.height},
                                            glm::vec2{box.x, box.y + box.height}, glm::vec2{box.x, box.y},
                                            glm::vec2{box.x + box.width, box.y}};
  // Keeps the dim's RGB so that only opacity changes across the ring.
  const glm::vec4 clear{dim.r, dim.g, dim.b, 0.0f};
  std::uint32_t firstInner = 0, firstOuter = 0, prevInner = 0, prevOuter = 0;
  bool first = true;
  for (int c = 0; c < 4; ++c) {
    const std::uint32_t corner = painter.Vertex(boxCorners[static_cast<std::size_t>(c)], {0, 0}, dim);
    std::uint32_t prevArc = 0;
    for (int i = 0; i <= kArc; ++i) {
      // For c = 1 and i = 5 this is 1.5 quarter turns, or 135 degrees. Both ends of each quarter
      // are included, so the step from one corner's last point to the next corner's first spans
      // the straight side.
      const float a = glm::half_pi<float>() * (static_cast<float>(c) + static_cast<float>(i) / kArc);
      const glm::vec2 dir{std::cos(a), std::sin(a)};
      const glm::vec2 centre = centres[static_cast<std::size_t>(c)];
      const std::uint32_t inner = painter.Vertex(centre + dir * r, {0, 0}, clear);
      const std::uint32_t outer = painter.Vertex(centre + dir * (r + f), {0, 0}, dim);
      if (first) {
        firstInner = inner;
        firstOuter = outer;
        first = false;
      } else {
        painter.Triangle(prevInner, prevOuter, outer);
        painter.Triangle(prevInner, outer, inner);
      }
      // Fans from the box corner to the outer arc; at i = 0 there is no earlier point of this
      // corner to join.
      if (i > 0) painter.Triangle(corner, prevArc, outer);
      prevArc = outer;
      prevInner = inner;
      prevOuter = outer;
    }
  }
  // Closes the ring along the remaining straight side, from the last corner back to the first pair
  // of points.
  painter.Triangle(prevInner, prevOuter, firstOuter);
  painter.Triangle(prevInner, firstOuter, firstInner);
}

}  // namespace tumbo
