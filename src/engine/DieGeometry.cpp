#include "engine/DieGeometry.h"

#include <cmath>
#include <numbers>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/host/Assert.h"

namespace tumbo {

namespace {

void Check(const DieGeometryDesc& d) {
  TUMBO_ASSERT(std::isfinite(d.size) && d.size > 0.0f, "DieGeometryDesc.size must be > 0");
  TUMBO_ASSERT(std::isfinite(d.rounding) && d.rounding > 0.0f && d.rounding < d.size * 0.5f,
               "DieGeometryDesc.rounding must lie in (0, size / 2)");
  TUMBO_ASSERT(d.arcSegments >= 2 && d.arcSegments <= 32 && d.arcSegments % 2 == 0,
               "DieGeometryDesc.arcSegments must be even, 2 to 32");
  TUMBO_ASSERT(std::isfinite(d.hullMargin) && d.hullMargin > 0.0f && d.hullMargin <= d.rounding,
               "DieGeometryDesc.hullMargin must lie in (0, rounding]");
  TUMBO_ASSERT(d.hullArcSegments >= 2 && d.hullArcSegments <= 8 && d.hullArcSegments % 2 == 0,
               "DieGeometryDesc.hullArcSegments must be even, 2 to 8");
}

// Grid lines across one face, from -size/2 to +size/2: the two edges of the flat part and, in
// each rounded band, points at even angle steps of the half arc that belongs to this face (the
// other half belongs to the neighbouring face, so the two meet at 45 degrees).
std::vector<float> GridLines(float half, float radius, int arcSegments) {
  const float core = half - radius;
  const int m = arcSegments / 2;
  std::vector<float> lines;
  for (int k = m; k >= 1; --k)
    lines.push_back(-(core + radius * std::tan(static_cast<float>(std::numbers::pi) / 4.0f * k / m)));
  lines.push_back(-core);
  lines.push_back(core);
  for (int k = 1; k <= m; ++k)
    lines.push_back(core + radius * std::tan(static_cast<float>(std::numbers::pi) / 4.0f * k / m));
  lines.front() = -half;  // tan(45 degrees) is 1 only up to rounding
  lines.back() = half;
  return lines;
}

struct SurfacePoint {
  glm::vec3 position;
  glm::vec3 normal;
};

// The point of the rounded cube (inner half extent `core`, radius `radius`) over a point q of
// the unrounded cube's surface.
SurfacePoint Round(glm::vec3 q, float core, float radius, glm::vec3 faceNormal) {
  const glm::vec3 c = glm::clamp(q, glm::vec3(-core), glm::vec3(core));
  const glm::vec3 out = q - c;
  const float len = glm::length(out);
  const glm::vec3 dir = len > 0.0f ? out / len : faceNormal;
  return {c + radius * dir, dir};
}

}  // namespace

const std::array<DieFace, 6>& DieFaces() {
  static const std::array<DieFace, 6> faces = {{
      {1, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {3, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {4, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {5, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {6, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
  }};
  return faces;
}

glm::vec4 DieAtlasCell(int value) {
  TUMBO_ASSERT(value >= 1 && value <= 6, "die face value " + std::to_string(value) + " is outside 1..6");
  const float col = static_cast<float>((value - 1) % 3);
  const float row = static_cast<float>((value - 1) / 3);
  return {col / 3.0f, row / 2.0f, (col + 1.0f) / 3.0f, (row + 1.0f) / 2.0f};
}

DieMesh BuildDieMesh(const DieGeometryDesc& desc) {
  Check(desc);
  const float half = desc.size * 0.5f;
  const float core = half - desc.rounding;
  const std::vector<float> lines = GridLines(half, desc.rounding, desc.arcSegments);
  const auto n = static_cast<std::uint32_t>(lines.size());

  DieMesh mesh;
  mesh.vertices.reserve(6 * n * n);
  mesh.indices.reserve(6 * 6 * (n - 1) * (n - 1));
  for (const DieFace& face : DieFaces()) {
    const glm::vec4 cell = DieAtlasCell(face.value);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::uint32_t j = 0; j < n; ++j)
      for (std::uint32_t i = 0; i < n; ++i) {
        const float s = lines[i];
        const float t = lines[j];
        const glm::vec3 q = half * face.normal + s * face.uAxis + t * face.vAxis;
        const SurfacePoint p = Round(q, core, desc.rounding, face.normal);
        DieVertex v;
        v.position = p.position;
        v.normal = p.normal;
        v.uv = {cell.x + (cell.z - cell.x) * (0.5f + s / desc.size), cell.y + (cell.w - cell.y) * (0.5f + t / desc.size)};
        v.face = face.value;
        mesh.vertices.push_back(v);
      }
    // uAxis right and vAxis up seen from outside: (i, j) -> (i+1, j) -> (i+1, j+1) turns
    // counter-clockwise.
    for (std::uint32_t j = 0; j + 1 < n; ++j)
      for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const std::uint32_t a = base + j * n + i;
        const std::uint32_t b = a + 1;
        const std::uint32_t c = a + n + 1;
        const std::uint32_t d = a + n;
        mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
      }
  }
  return mesh;
}

DieHull BuildDieHull(const DieGeometryDesc& desc) {
  Check(desc);
  const float half = desc.size * 0.5f;
  const float core = half - desc.rounding;
  DieHull hull;
  hull.margin = desc.hullMargin;
  // The margin rounds the hull by its own radius; the points carry what is left of the rounding.
  const float radius = desc.rounding - desc.hullMargin;
  if (radius <= desc.size * 1e-4f) {
    for (int i = 0; i < 8; ++i) hull.points.push_back({i & 1 ? core : -core, i & 2 ? core : -core, i & 4 ? core : -core});
    return hull;
  }
  const std::vector<float> lines = GridLines(core + radius, radius, desc.hullArcSegments);
  for (const DieFace& face : DieFaces())
    for (float t : lines)
      for (float s : lines) {
        const glm::vec3 q = (core + radius) * face.normal + s * face.uAxis + t * face.vAxis;
        const glm::vec3 p = Round(q, core, radius, face.normal).position;
        bool known = false;
        for (glm::vec3 k : hull.points)
          if (glm::length(k - p) < desc.size * 1e-5f) {
            known = true;
            break;
          }
        if (!known) hull.points.push_back(p);
      }
  return hull;
}

}  // namespace tumbo
