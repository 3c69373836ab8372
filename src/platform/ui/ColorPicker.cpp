/*
 * Converts between RGB and HSV and runs a picker whose ring, square and handles are all derived
 * from h, s and v. Measure turns a rectangle into the centre and radii that both drawing and hit
 * testing use, so what is seen matches what can be pressed. A press fixes the edited part in
 * _editing; it and later drag events go through EditAt, which changes the colour and ends in
 * ApplyColor. Release or the end of the drag resets the part, after which EditAt does nothing.
 */
#include "platform/ui/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/host/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiPainter.h"

namespace tumbo {
namespace {

constexpr float kTwoPi = glm::two_pi<float>();

// Brings a number into 0 up to but not including 1: -0.25 becomes 0.75. The extra test is for tiny
// negative inputs, where x - floor(x) rounds to exactly 1.
float Wrap01(float x) {
  float w = x - std::floor(x);
  return w >= 1.0f ? 0.0f : w;
}

glm::vec4 Transparent(glm::vec4 c) { return {c.r, c.g, c.b, 0.0f}; }

/// A filled circle with a one-pixel soft edge.
void Disc(UiPainter& p, glm::vec2 centre, float radius, glm::vec4 color, float fringe) {
  // The segment count grows with the radius in pixels: 50 pixels give 40 segments, and the clamp
  // keeps small discs round and large ones cheap.
  const int n = std::clamp(static_cast<int>(radius * p.PixelsPerUnit() * 0.8f), 16, 96);
  std::uint32_t mid = p.Vertex(centre, {0, 0}, color);
  std::uint32_t prevIn = 0, prevOut = 0, firstIn = 0, firstOut = 0;
  for (int i = 0; i < n; ++i) {
    float a = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
    glm::vec2 d{std::cos(a), std::sin(a)};
    // The soft edge straddles the nominal radius, half a fringe inside at full colour and half
    // outside at alpha 0, so the disc keeps its apparent size.
    std::uint32_t in = p.Vertex(centre + d * (radius - fringe * 0.5f), {0, 0}, color);
    std::uint32_t out = p.Vertex(centre + d * (radius + fringe * 0.5f), {0, 0}, Transparent(color));
    if (i == 0) {
      firstIn = in;
      firstOut = out;
    } else {
      p.Triangle(mid, prevIn, in);
      p.Triangle(prevIn, prevOut, out);
      p.Triangle(prevIn, out, in);
    }
    prevIn = in;
    prevOut = out;
  }
  // The loop joins each step to the one before it, so the wedge between the last and the first
  // step is closed here.
  p.Triangle(mid, prevIn, firstIn);
  p.Triangle(prevIn, prevOut, firstOut);
  p.Triangle(prevIn, firstOut, firstIn);
}

/// A handle: a dark hairline, a white rim and the colour it stands for inside.
void Handle(UiPainter& p, glm::vec2 centre, float radius, glm::vec4 color, float fringe) {
  // Painted from back to front, each disc covering the middle of the last: a radius of 10 gives
  // dark out to 12, white to 10 and colour to 7.2.
  Disc(p, centre, radius + 2.0f, {0.0f, 0.0f, 0.0f, 0.45f}, fringe);
  Disc(p, centre, radius, {1.0f, 1.0f, 1.0f, 1.0f}, fringe);
  Disc(p, centre, radius * 0.72f, color, fringe);
}

}  // namespace

// The largest channel picks the third of the wheel and the other two the offset within it. For
// (0.5, 0, 1) blue leads, so the hue is (4 + 0.5) / 6 = 0.75. With red leading and blue above
// green the offset is negative, and Wrap01 moves it to the top end of the range.
glm::vec3 RgbToHsv(glm::vec4 rgb) {
  const float mx = std::max({rgb.r, rgb.g, rgb.b});
  const float mn = std::min({rgb.r, rgb.g, rgb.b});
  const float d = mx - mn;
  float hue = 0.0f;
  if (d > 0.0f) {
    if (mx == rgb.r)
      hue = (rgb.g - rgb.b) / d;
    else if (mx == rgb.g)
      hue = 2.0f + (rgb.b - rgb.r) / d;
    else
      hue = 4.0f + (rgb.r - rgb.g) / d;
    hue = Wrap01(hue / 6.0f);
  }
  // Black has no largest channel to divide by, so its saturation is set to 0.
  return {hue, mx > 0.0f ? d / mx : 0.0f, mx};
}

// Inverse of RgbToHsv: h 0.75 with s and v at 1 gives hh 4.5, sector 4 and f 0.5, hence (0.5, 0,
// 1). An h of 1 wraps to 0 and is red again.
glm::vec4 HsvToRgb(float h, float s, float v) {
  const float hh = Wrap01(h) * 6.0f;
  const int sector = std::min(5, static_cast<int>(hh));
  const float f = hh - static_cast<float>(sector);
  const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

// A grey has no hue, so h becomes 0 here and the hue chosen before is lost.
void ColorPicker::SetColor(glm::vec4 rgb) {
  glm::vec3 hsv = RgbToHsv(rgb);
  h = hsv.x;
  s = hsv.y;
  v = hsv.z;
}

void ColorPicker::ApplyColor() { OnColorChangedListener.Invoke(Color()); }

void ColorPicker::SetWithSaturation(bool withSaturation) {
  _withSaturation = withSaturation;
  // s and v are reset before ApplyColor so that listeners receive the pure hue. Turning the square
  // back on leaves them at 1; earlier values are not restored.
  if (!withSaturation) {
    s = 1.0f;
    v = 1.0f;
  }
  ApplyColor();
}

// With the default shares a 200 x 300 rect gives outer 100, inner 83 and, after a gap of 7, a
// circle of radius 76 for the square's corners to touch, so half is about 53.7. The max stops a
// wide ring or gap from making half negative; 0 means there is no square to draw.
ColorPicker::Geometry ColorPicker::Measure(const UiRect& rect) const {
  Geometry g;
  g.centre = rect.Center();
  g.outer = std::min(rect.width, rect.height) * 0.5f;
  g.inner = g.outer * (1.0f - ringShare);
  g.half = std::max(0.0f, g.inner - g.outer * gapShare) / std::sqrt(2.0f);
  return g;
}

ColorPicker::Geometry ColorPicker::Measure() const { return Measure(Rect().GetRect()); }

ColorPicker::Part ColorPicker::PartAt(glm::vec2 p) const {
  const Geometry g = Measure();
  const glm::vec2 d = p - g.centre;
  const float r = glm::length(d);
  // A little slack around the ring: a finger is wider than its line.
  const float slack = (g.outer - g.inner) * 0.25f;
  // The ring is tested before the square, so it wins where its slack reaches in. For outer 100 and
  // inner 83 the slack is 4.25 and the ring takes distances from 78.75 to 104.25.
  if (r >= g.inner - slack && r <= g.outer + slack) return Part::Ring;
  if (_withSaturation && std::abs(d.x) <= g.half && std::abs(d.y) <= g.half) return Part::Square;
  return Part::None;
}

// atan2 yields -pi to pi, so a point straight below the centre gives -0.25 and wraps to 0.75. The
// centre itself has no angle and keeps the current hue.
float ColorPicker::HueAt(glm::vec2 p) const {
  const glm::vec2 d = p - Measure().centre;
  if (d.x == 0.0f && d.y == 0.0f) return h;
  return Wrap01(std::atan2(d.y, d.x) / kTwoPi);
}

glm::vec2 ColorPicker::SaturationValueAt(glm::vec2 p) const {
  const Geometry g = Measure();
  // Without a square the division below would be by zero, so the current values are handed back.
  if (g.half <= 0.0f) return {s, v};
  const glm::vec2 t = (p - g.centre + glm::vec2(g.half)) / (2.0f * g.half);
  return glm::clamp(t, glm::vec2(0.0f), glm::vec2(1.0f));
}

glm::vec2 ColorPicker::RingHandle() const {
  const Geometry g = Measure();
  const float a = h * kTwoPi;
  return g.centre + glm::vec2(std::cos(a), std::sin(a)) * (g.outer + g.inner) * 0.5f;
}

// Inverse of SaturationValueAt: s and v of 1 land on the top right corner, 0.5 each on the centre.
glm::vec2 ColorPicker::SquareHandle() const {
  const Geometry g = Measure();
  return g.centre + (glm::vec2(s, v) * 2.0f - 1.0f) * g.half;
}

// The shape decides rather than the rectangle, so presses in its corners are not taken.
bool ColorPicker::HitTest(glm::vec2 localPoint, const UiRect&) const { return PartAt(localPoint) != Part::None; }

void ColorPicker::Populate(UiPainter& painter, const UiRect& rect) {
  const Geometry g = Measure(rect);
  if (g.outer <= 0.0f) return;
  // One screen pixel expressed in the painter's units: 0.5 at two pixels per unit. The max avoids
  // a division by zero.
  const float fringe = 1.0f / std::max(painter.PixelsPerUnit(), 1e-3f);
  const glm::vec4 tint = Tint();
  painter.UseTexture({});

  // The hue ring: one quad per segment, with a soft pixel on each edge.
  const int segments = std::clamp(static_cast<int>(g.outer * kTwoPi * painter.PixelsPerUnit() / 4.0f), 90, 360);
  std::uint32_t prev[4] = {0, 0, 0, 0};
  // Runs one step past the last segment: t = 1 repeats the position and colour of t = 0 and so
  // closes the ring.
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    const glm::vec2 d{std::cos(t * kTwoPi), std::sin(t * kTwoPi)};
    const glm::vec4 c = HsvToRgb(t, 1.0f, 1.0f) * tint;
    std::uint32_t now[4] = {
        painter.Vertex(g.centre + d * (g.inner - fringe * 0.5f), {0, 0}, Transparent(c)),
        painter.Vertex(g.centre + d * (g.inner + fringe * 0.5f), {0, 0}, c),
        painter.Vertex(g.centre + d * (g.outer - fringe * 0.5f), {0, 0}, c),
        painter.Vertex(g.centre + d * (g.outer + fringe * 0.5f), {0, 0}, Transparent(c)),
    };
    // The four vertices of a step run from the inside outwards, so the three quads are the inner
    // fade, the solid band and the outer fade.
    if (i > 0)
      for (int k = 0; k < 3; ++k) {
        painter.Triangle(prev[k], prev[k + 1], now[k + 1]);
        painter.Triangle(prev[k], now[k + 1], now[k]);
      }
    std::copy(now, now + 4, prev);
  }

  if (_withSaturation && g.half > 0.0f) {
    // The square: colour is bilinear in s and v, so a fine grid shows it without banding.
    constexpr int n = 24;
    const glm::vec2 origin = g.centre - glm::vec2(g.half);
    const float step = 2.0f * g.half / n;
    auto at = [&](int i, int j) { return origin + glm::vec2(static_cast<float>(i), static_cast<float>(j)) * step; };
    // Column is saturation and row is value, the same layout SaturationValueAt reads back.
    auto colour = [&](int i, int j) {
      return HsvToRgb(h, static_cast<float>(i) / n, static_cast<float>(j) / n) * tint;
    };
    std::uint32_t row[n + 1];
    // Neighbouring rows share vertices, so only the indices of the previous row are kept. The grid
    // comes to 625 vertices and 1152 triangles.
    for (int j = 0; j <= n; ++j) {
      std::uint32_t cur[n + 1];
      for (int i = 0; i <= n; ++i) cur[i] = painter.Vertex(at(i, j), {0, 0}, colour(i, j));
      if (j > 0)
        for (int i = 0; i < n; ++i) {
          painter.Triangle(row[i], row[i + 1], cur[i + 1]);
          painter.Triangle(row[i], cur[i + 1], cur[i]);
        }
      std::copy(cur, cur + n + 1, row);
    }
    // A soft pixel along the four edges.
    auto edge = [&](glm::vec2 outward, auto point) {
      for (int k = 0; k < n; ++k) {
        auto [a, ca] = point(k);
        auto [b, cb] = point(k + 1);
        std::uint32_t ia = painter.Vertex(a, {0, 0}, ca), ib = painter.Vertex(b, {0, 0}, cb);
        // The outer vertices keep the colour and lose only the alpha, so the edge fades without
        // shifting towards another colour.
        std::uint32_t oa = painter.Vertex(a + outward * fringe, {0, 0}, Transparent(ca));
        std::uint32_t ob = painter.Vertex(b + outward * fringe, {0, 0}, Transparent(cb));
        painter.Triangle(ia, ib, ob);
        painter.Triangle(ia, ob, oa);
      }
    };
    // Each edge walks the grid's own border points and colours, so the fade starts exactly where
    // the square ends.
    edge({0, -1}, [&](int k) { return std::pair{at(k, 0), colour(k, 0)}; });
    edge({0, 1}, [&](int k) { return std::pair{at(k, n), colour(k, n)}; });
    edge({-1, 0}, [&](int k) { return std::pair{at(0, k), colour(0, k)}; });
    edge({1, 0}, [&](int k) { return std::pair{at(n, k), colour(n, k)}; });
  }

  // Wider than the ring on purpose of visibility: a ring of 17 gives a radius of 10.54, about 21
  // across. Handles come last to lie on top, and are placed from g because RingHandle and
  // SquareHandle measure the current Rect() and not the rect passed in.
  const float handle = (g.outer - g.inner) * 0.62f;
  const float a = h * kTwoPi;
  Handle(painter, g.centre + glm::vec2(std::cos(a), std::sin(a)) * (g.outer + g.inner) * 0.5f, handle,
         HsvToRgb(h, 1.0f, 1.0f), fringe);
  if (_withSaturation && g.half > 0.0f)
    Handle(painter, g.centre + (glm::vec2(s, v) * 2.0f - 1.0f) * g.half, handle * 0.85f, Color(), fringe);
}

// Goes from screen pixels to canvas units to the picker's own space. Without a canvas there is no
// such mapping, and EditAt then changes nothing.
std::optional<glm::vec2> ColorPicker::ToLocal(glm::vec2 pixel) const {
  Canvas* canvas = Rect().GetCanvas();
  if (!canvas) return std::nullopt;
  return Rect().CanvasToLocal(canvas->ScreenToCanvas(pixel));
}

void ColorPicker::EditAt(glm::vec2 pixel) {
  auto local = ToLocal(pixel);
  if (!local) return;
  // The part chosen at the press decides, not what lies under the pointer now, so a drag that
  // leaves the ring still turns the hue.
  if (_editing == Part::Ring) {
    h = HueAt(*local);
  } else if (_editing == Part::Square) {
    glm::vec2 sv = SaturationValueAt(*local);
    s = sv.x;
    v = sv.y;
  } else {
    return;
  }
  ApplyColor();
}

void ColorPicker::OnPointerDown(PointerEventData& e) {
  auto local = ToLocal(e.position);
  // Must be set before EditAt, which reads it; this way the press itself already changes the
  // colour.
  _editing = local ? PartAt(*local) : Part::None;
  EditAt(e.position);
}

void ColorPicker::OnPointerUp(PointerEventData&) { _editing = Part::None; }
void ColorPicker::OnInitializePotentialDrag(PointerEventData&) {}
void ColorPicker::OnBeginDrag(PointerEventData& e) { EditAt(e.position); }
void ColorPicker::OnDrag(PointerEventData& e) { EditAt(e.position); }
void ColorPicker::OnEndDrag(PointerEventData&) { _editing = Part::None; }

bool ColorPicker::OnAdjust(glm::ivec2 step) {
  // With the square shown, a vertical step changes only the value, even if step.x is set too: one
  // step up takes 0.5 to 0.55. Otherwise both axes turn the hue, and one step down from 0 wraps to
  // about 0.986. The event is raised even when the clamp leaves v as it was.
  if (step.y != 0 && _withSaturation) {
    v = std::clamp(v + static_cast<float>(step.y) * valueStep, 0.0f, 1.0f);
  } else {
    float turned = h + static_cast<float>(step.x + step.y) * hueStep;
    h = turned - std::floor(turned);
  }
  ApplyColor();
  return true;
}

}  // namespace tumbo
