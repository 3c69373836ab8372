#include "app/desktop/AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace tumbo {
namespace {

// Everything is laid out on a 512-unit square; a shape is a rounded rectangle (a circle is one
// whose radius is half its side) filled with a vertical gradient from `top` to `bottom`.
struct Rgba {
  float r, g, b, a;
};

struct Shape {
  float x, y, w, h, radius;
  Rgba top, bottom;
};

constexpr float kUnits = 512.0f;
constexpr Rgba kShadow{0.05f, 0.07f, 0.12f, 0.28f};
constexpr Rgba kBodyTop{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kBodyBottom{0.86f, 0.88f, 0.92f, 1.0f};
constexpr Rgba kEdge{0.62f, 0.66f, 0.74f, 1.0f};
constexpr Rgba kPipTop{0.13f, 0.15f, 0.22f, 1.0f};
constexpr Rgba kPipBottom{0.07f, 0.08f, 0.13f, 1.0f};

std::vector<Shape> IconShapes() {
  std::vector<Shape> shapes;
  // A soft drop shadow, the die's edge, then its face inset by the edge's width.
  shapes.push_back({52, 64, 416, 416, 92, kShadow, kShadow});
  shapes.push_back({44, 44, 424, 424, 96, kEdge, kEdge});
  shapes.push_back({54, 54, 404, 404, 86, kBodyTop, kBodyBottom});
  constexpr float pip = 86.0f;
  constexpr std::array<std::array<float, 2>, 5> centres{{{148, 148}, {364, 148}, {256, 256}, {148, 364}, {364, 364}}};
  for (auto [cx, cy] : centres) shapes.push_back({cx - pip / 2, cy - pip / 2, pip, pip, pip / 2, kPipTop, kPipBottom});
  return shapes;
}

// The desktop's shapes, scaled about the centre so the die's corners stay inside the maskable
// safe circle (radius 40 % of the side), over a black square.
std::vector<Shape> MaskableShapes() {
  constexpr float kScale = 0.66f, kCentre = kUnits / 2;
  constexpr Rgba kBlack{0, 0, 0, 1};
  std::vector<Shape> shapes{{0, 0, kUnits, kUnits, 0, kBlack, kBlack}};
  for (Shape s : IconShapes()) {
    s.x = kCentre + (s.x - kCentre) * kScale;
    s.y = kCentre + (s.y - kCentre) * kScale;
    s.w *= kScale;
    s.h *= kScale;
    s.radius *= kScale;
    shapes.push_back(s);
  }
  return shapes;
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Signed distance from (px, py) to the rounded rectangle's outline, negative inside.
float Distance(const Shape& s, float px, float py) {
  float hx = s.w / 2, hy = s.h / 2;
  float qx = std::abs(px - (s.x + hx)) - (hx - s.radius);
  float qy = std::abs(py - (s.y + hy)) - (hy - s.radius);
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - s.radius;
}

std::string Hex(Rgba c) {
  char buf[8];
  auto to8 = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", to8(c.r), to8(c.g), to8(c.b));
  return buf;
}

}  // namespace

std::string AppIconSvg() {
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n";
  auto shapes = IconShapes();
  std::string defs, body;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    std::string fill = Hex(s.top);
    if (Hex(s.top) != Hex(s.bottom)) {
      std::string id = "g" + std::to_string(i);
      defs += "    <linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
              Hex(s.top) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(s.bottom) + "\"/></linearGradient>\n";
      fill = "url(#" + id + ")";
    }
    char rect[256];
    std::snprintf(rect, sizeof rect, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"%s\"%s/>\n", s.x,
                  s.y, s.w, s.h, s.radius, fill.c_str(),
                  s.top.a < 1.0f ? (" fill-opacity=\"" + std::to_string(s.top.a).substr(0, 4) + "\"").c_str() : "");
    body += rect;
  }
  if (!defs.empty()) svg += "  <defs>\n" + defs + "  </defs>\n";
  return svg + body + "</svg>\n";
}

std::vector<std::uint8_t> AppIconPixels(int size, IconBackdrop backdrop) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4, 0);
  const float unitsPerPixel = kUnits / static_cast<float>(size);
  auto shapes = backdrop == IconBackdrop::Maskable ? MaskableShapes() : IconShapes();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float px = (static_cast<float>(x) + 0.5f) * unitsPerPixel, py = (static_cast<float>(y) + 0.5f) * unitsPerPixel;
      // Premultiplied "over" of every shape, each with its pixel coverage from the distance.
      float r = 0, g = 0, b = 0, a = 0;
      for (const Shape& s : shapes) {
        float coverage = std::clamp(0.5f - Distance(s, px, py) / unitsPerPixel, 0.0f, 1.0f);
        if (coverage <= 0.0f) continue;
        Rgba c = Mix(s.top, s.bottom, std::clamp((py - s.y) / s.h, 0.0f, 1.0f));
        float sa = c.a * coverage;
        r = c.r * sa + r * (1 - sa);
        g = c.g * sa + g * (1 - sa);
        b = c.b * sa + b * (1 - sa);
        a = sa + a * (1 - sa);
      }
      std::uint8_t* p = &out[(static_cast<std::size_t>(y) * size + x) * 4];
      auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
      p[0] = to8(a > 0 ? r / a : 0);
      p[1] = to8(a > 0 ? g / a : 0);
      p[2] = to8(a > 0 ? b / a : 0);
      p[3] = to8(a);
    }
  }
  return out;
}

}  // namespace tumbo
