#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tumbo {
namespace {

// Outward normals per vertex of a counter-clockwise polygon, lengthened at corners (miter) so the
// fringe keeps its width; the lengthening is capped for sharp corners.
void VertexNormals(const std::vector<glm::vec2>& p, std::vector<glm::vec2>& normals) {
  std::size_t n = p.size();
  normals.assign(n, glm::vec2(0.0f));
  std::vector<glm::vec2> edge(n);
  for (std::size_t i = 0; i < n; ++i) {
    glm::vec2 d = p[(i + 1) % n] - p[i];
    float len = glm::length(d);
    d = len > 1e-6f ? d / len : glm::vec2(0.0f);
    edge[i] = {d.y, -d.x};
  }
  for (std::size_t i = 0; i < n; ++i) {
    glm::vec2 a = edge[(i + n - 1) % n];
    glm::vec2 b = edge[i];
    // Degenerate edges (repeated points of a zero-radius corner) take the neighbour's normal.
    if (glm::dot(a, a) < 0.5f) a = b;
    if (glm::dot(b, b) < 0.5f) b = a;
    glm::vec2 avg = (a + b) * 0.5f;
    float d2 = glm::dot(avg, avg);
    if (d2 > 1e-6f) avg *= 1.0f / std::max(d2, 0.25f);
    normals[i] = avg;
  }
}

float SignedArea(const std::vector<glm::vec2>& p) {
  float a = 0.0f;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const glm::vec2& u = p[i];
    const glm::vec2& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

int CornerSegments(float radiusPixels) {
  return std::clamp(static_cast<int>(std::ceil(radiusPixels / 2.5f)), 2, 16);
}

// Counter-clockwise outline of a rounded rectangle with `segments` steps per corner.
void Outline(const UiRect& r, float radius, int segments, std::vector<glm::vec2>& out) {
  out.clear();
  float rad = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  const glm::vec2 centres[4] = {{r.x + r.width - rad, r.y + rad},
                                {r.x + r.width - rad, r.y + r.height - rad},
                                {r.x + rad, r.y + r.height - rad},
                                {r.x + rad, r.y + rad}};
  if (segments <= 0) {
    // Square corners: one point each (no steps to divide a corner's quarter turn into).
    out = {{r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}, {r.x, r.y}};
    return;
  }
  const float start[4] = {-0.5f, 0.0f, 0.5f, 1.0f};  // in units of pi
  // Where a side has no straight part (a circle, a pill's ends) the arcs meet in one point. Listed
  // twice, up to rounding, it makes an edge a hair long whose normal points anywhere, and the
  // fringe drawn along it overlaps its neighbours as a dark sliver; so it is listed once. The
  // test depends only on the side and the radius, so an inner outline (a border) keeps the
  // outer one's point count.
  const bool joinsOnRight = r.height - 2.0f * rad <= 1e-4f * std::max(1.0f, r.height);  // corners 0 and 1
  const bool joinsOnTop = r.width - 2.0f * rad <= 1e-4f * std::max(1.0f, r.width);       // corners 1 and 2
  for (int c = 0; c < 4; ++c) {
    const bool joins = (c == 1 || c == 3) ? joinsOnRight : joinsOnTop;  // with the corner before
    for (int s = joins ? 1 : 0; s <= segments; ++s) {
      float a = (start[c] + 0.5f * static_cast<float>(s) / static_cast<float>(segments)) * std::numbers::pi_v<float>;
      out.push_back(centres[c] + glm::vec2(std::cos(a), std::sin(a)) * rad);
    }
  }
}

glm::vec2 UvAt(const UiRect& r, glm::vec4 uv, glm::vec2 p) {
  float tx = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
  float ty = r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f;
  // uv.y (v0) belongs to the top edge.
  return {uv.x + (uv.z - uv.x) * tx, uv.w + (uv.y - uv.w) * ty};
}

}  // namespace

UiPainter::UiPainter(DrawList& list, const glm::mat4& toPixels, const UiClipRect& clip, float canvasScale)
    : _list(list), _m(toPixels), _clip(clip), _canvasScale(canvasScale) {
  _pixelsPerUnit = glm::length(glm::vec2(_m[0][0], _m[0][1]));
  if (_pixelsPerUnit <= 1e-6f) _pixelsPerUnit = 1e-6f;
}

glm::vec2 UiPainter::ToPixels(glm::vec2 local) const { return glm::vec2(_m * glm::vec4(local, 0.0f, 1.0f)); }

bool UiPainter::AxisAligned() const {
  return std::abs(_m[1][0]) < 1e-4f && std::abs(_m[0][1]) < 1e-4f && _m[0][0] > 0.0f && _m[1][1] > 0.0f;
}

void UiPainter::UseTexture(const UiTextureRef& texture) { _list.Use(texture, _clip); }

std::uint32_t UiPainter::Vertex(glm::vec2 local, glm::vec2 uv, glm::vec4 color) {
  return _list.AddVertex(ToPixels(local), uv, PackColor(color));
}

void UiPainter::FillRect(const UiRect& rect, glm::vec4 color, const UiTextureRef& texture, glm::vec4 uv) {
  if (color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
  UseTexture(texture);
  std::uint32_t c = PackColor(color);
  if (AxisAligned()) {
    glm::vec2 p0 = ToPixels(rect.Min()), p1 = ToPixels(rect.Max());
    auto a = _list.AddVertex(p0, {uv.x, uv.w}, c);
    auto b = _list.AddVertex({p1.x, p0.y}, {uv.z, uv.w}, c);
    auto d = _list.AddVertex(p1, {uv.z, uv.y}, c);
    auto e = _list.AddVertex({p0.x, p1.y}, {uv.x, uv.y}, c);
    _list.AddTriangle(a, b, d);
    _list.AddTriangle(a, d, e);
    return;
  }
  FillRoundedRect(rect, 0.0f, color, 0.0f, texture, uv);
}

void UiPainter::FillRoundedRect(const UiRect& rect, float radius, glm::vec4 color, float border,
                                const UiTextureRef& texture, glm::vec4 uv) {
  if (color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
  UseTexture(texture);
  float rad = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  int segments = rad > 0.0f ? CornerSegments(rad * _pixelsPerUnit) : 0;
  Outline(rect, rad, segments, _scratchA);
  _scratchC.resize(_scratchA.size());
  for (std::size_t i = 0; i < _scratchA.size(); ++i) {
    _scratchC[i] = UvAt(rect, uv, _scratchA[i]);
    _scratchA[i] = ToPixels(_scratchA[i]);
  }
  bool flipped = SignedArea(_scratchA) < 0.0f;
  if (flipped) {
    std::reverse(_scratchA.begin(), _scratchA.end());
    std::reverse(_scratchC.begin(), _scratchC.end());
  }
  std::uint32_t c = PackColor(color);
  if (border <= 0.0f || border * 2.0f >= std::min(rect.width, rect.height)) {
    ConvexFill(_scratchA, _scratchC, c, 1.0f);
    return;
  }
  UiRect inner{rect.x + border, rect.y + border, rect.width - 2.0f * border, rect.height - 2.0f * border};
  Outline(inner, std::max(0.0f, rad - border), segments, _scratchB);
  _scratchD.resize(_scratchB.size());
  for (std::size_t i = 0; i < _scratchB.size(); ++i) {
    _scratchD[i] = UvAt(rect, uv, _scratchB[i]);
    _scratchB[i] = ToPixels(_scratchB[i]);
  }
  if (flipped) {
    std::reverse(_scratchB.begin(), _scratchB.end());
    std::reverse(_scratchD.begin(), _scratchD.end());
  }
  Ring(_scratchA, _scratchB, _scratchC, _scratchD, c);
}

void UiPainter::SoftShadow(const UiRect& rect, float radius, float softness, glm::vec4 color,
                           const UiRect* opaqueAbove) {
  if (color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
  UseTexture({});
  float rad = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  int segments = CornerSegments((rad + softness) * _pixelsPerUnit);
  Outline(rect, rad, segments, _scratchA);
  _scratchC.assign(_scratchA.size(), glm::vec2(0.0f));
  for (auto& p : _scratchA) p = ToPixels(p);
  if (SignedArea(_scratchA) < 0.0f) std::reverse(_scratchA.begin(), _scratchA.end());
  const float fringe = std::max(1.0f, softness * _pixelsPerUnit);
  // The solid middle is the outline moved inward by half the fringe. The fill above covers its
  // own outline moved inward by half a pixel (its edge's fringe), less what its corners' chords
  // cut off; the middle is hidden when the offset between the two, plus that and a pixel to
  // spare, stays within half the fringe.
  bool inside = true;
  if (opaqueAbove && opaqueAbove->width == rect.width && opaqueAbove->height == rect.height) {
    glm::vec2 offset = ToPixels(rect.Min()) - ToPixels(opaqueAbove->Min());
    float radPixels = rad * std::max(_pixelsPerUnit, glm::length(glm::vec2(_m[1][0], _m[1][1])));
    int fillSegments = rad > 0.0f ? CornerSegments(rad * _pixelsPerUnit) : 1;
    float chordDepth = radPixels * (1.0f - std::cos(0.25f * std::numbers::pi_v<float> / static_cast<float>(fillSegments)));
    inside = glm::length(offset) + 0.5f + chordDepth + 1.0f > 0.5f * fringe;
  }
  ConvexFill(_scratchA, _scratchC, PackColor(color), fringe, inside);
}

void UiPainter::ConvexFill(const std::vector<glm::vec2>& p, const std::vector<glm::vec2>& uvs, std::uint32_t color,
                           float fringe, bool inside) {
  std::size_t n = p.size();
  if (n < 3) return;
  std::vector<glm::vec2> normals;
  VertexNormals(p, normals);
  std::uint32_t clear = color & 0x00ffffffu;
  std::uint32_t base = static_cast<std::uint32_t>(_list.vertices.size());
  for (std::size_t i = 0; i < n; ++i) {
    _list.AddVertex(p[i] - normals[i] * (fringe * 0.5f), uvs[i], color);
    _list.AddVertex(p[i] + normals[i] * (fringe * 0.5f), uvs[i], clear);
  }
  // The inside as a zigzag strip across the shape's shorter extent, not a fan from one corner: a
  // fan's slivers all run into that corner, and a software rasterizer shades the blocks along
  // every one of their edges. The strip's chords mirror each other about one edge at the far end
  // of the longer extent, so a rounded bar becomes two big triangles and two small caps. Same
  // points, same colours: the same pixels.
  glm::vec2 lo = p[0], hi = p[0];
  for (const glm::vec2& q : p) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  const int axis = hi.x - lo.x >= hi.y - lo.y ? 0 : 1;
  std::size_t k = 0;
  for (std::size_t i = 1; i < n; ++i)
    if (p[i][axis] > p[k][axis]) k = i;
  // Strip order k, k+1, k-1, k+2, k-2, ... (modulo n); each triangle keeps the outline's winding.
  auto strip = [&](std::size_t j) {
    std::size_t m = (j + 1) / 2;
    std::size_t at = j % 2 == 1 ? k + m : k + n - m;
    return base + 2 * static_cast<std::uint32_t>(at % n);
  };
  for (std::size_t j = 0; inside && j + 2 < n; ++j) {
    if (j % 2 == 0)
      _list.AddTriangle(strip(j), strip(j + 1), strip(j + 2));
    else
      _list.AddTriangle(strip(j), strip(j + 2), strip(j + 1));
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t in0 = base + 2 * i, out0 = in0 + 1;
    std::uint32_t in1 = base + 2 * ((i + 1) % n), out1 = in1 + 1;
    _list.AddTriangle(in0, out0, out1);
    _list.AddTriangle(in0, out1, in1);
  }
}

void UiPainter::Ring(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner,
                     const std::vector<glm::vec2>& outerUv, const std::vector<glm::vec2>& innerUv,
                     std::uint32_t color) {
  std::size_t n = outer.size();
  if (n < 3 || inner.size() != n) return;
  std::vector<glm::vec2> no, ni;
  VertexNormals(outer, no);
  VertexNormals(inner, ni);
  std::uint32_t clear = color & 0x00ffffffu;
  std::uint32_t base = static_cast<std::uint32_t>(_list.vertices.size());
  for (std::size_t i = 0; i < n; ++i) {
    _list.AddVertex(outer[i] + no[i] * 0.5f, outerUv[i], clear);
    _list.AddVertex(outer[i] - no[i] * 0.5f, outerUv[i], color);
    _list.AddVertex(inner[i] + ni[i] * 0.5f, innerUv[i], color);
    _list.AddVertex(inner[i] - ni[i] * 0.5f, innerUv[i], clear);
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t a = base + 4 * i, b = base + 4 * ((i + 1) % n);
    for (std::uint32_t k = 0; k < 3; ++k) {
      _list.AddTriangle(a + k, b + k, b + k + 1);
      _list.AddTriangle(a + k, b + k + 1, a + k + 1);
    }
  }
}

void UiPainter::Glyph(const UiRect& quad, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, int page, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  UseTexture({UiTextureKind::GlyphPage, nullptr, page});
  std::uint32_t c = PackColor(color);
  if (AxisAligned()) {
    glm::vec2 p0 = ToPixels(quad.Min()), p1 = ToPixels(quad.Max());
    glm::vec2 size = glm::round(p1 - p0);
    p0 = glm::round(p0);
    p1 = p0 + size;
    auto a = _list.AddVertex(p0, {uvTopLeft.x, uvBottomRight.y}, c);
    auto b = _list.AddVertex({p1.x, p0.y}, uvBottomRight, c);
    auto d = _list.AddVertex(p1, {uvBottomRight.x, uvTopLeft.y}, c);
    auto e = _list.AddVertex({p0.x, p1.y}, uvTopLeft, c);
    _list.AddTriangle(a, b, d);
    _list.AddTriangle(a, d, e);
    return;
  }
  auto a = _list.AddVertex(ToPixels(quad.Min()), {uvTopLeft.x, uvBottomRight.y}, c);
  auto b = _list.AddVertex(ToPixels({quad.x + quad.width, quad.y}), uvBottomRight, c);
  auto d = _list.AddVertex(ToPixels(quad.Max()), {uvBottomRight.x, uvTopLeft.y}, c);
  auto e = _list.AddVertex(ToPixels({quad.x, quad.y + quad.height}), uvTopLeft, c);
  _list.AddTriangle(a, b, d);
  _list.AddTriangle(a, d, e);
}

}  // namespace tumbo
