#pragma once
// Small tileable noise helpers for the procedural textures. All functions take coordinates in
// lattice cells and a period in cells, so a texture that spans whole periods repeats seamlessly.

#include <cmath>
#include <cstdint>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tumbo::noise {

inline std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                    seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

/// Uniform 0..1 from a lattice point.
inline float Rand(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xffffffu) / 16777216.0f;
}

inline std::int32_t Wrap(std::int32_t v, std::int32_t period) { return ((v % period) + period) % period; }

/// Smooth value noise in 0..1, periodic with `px` cells in x and `py` cells in y.
inline float Value(float x, float y, std::int32_t px, std::int32_t py, std::uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  auto r = [&](std::int32_t a, std::int32_t b) { return Rand(Wrap(a, px), Wrap(b, py), seed); };
  float a = r(ix, iy), b = r(ix + 1, iy), c = r(ix, iy + 1), d = r(ix + 1, iy + 1);
  return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

/// Value noise periodic with `period` cells in both directions.
inline float Value(float x, float y, std::int32_t period, std::uint32_t seed) { return Value(x, y, period, period, seed); }

/// Fractal sum of value noise in 0..1 (roughly), `octaves` octaves doubling the periods.
inline float Fbm(float x, float y, std::int32_t px, std::int32_t py, int octaves, std::uint32_t seed, float gain = 0.5f) {
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Value(x, y, px, py, seed + static_cast<std::uint32_t>(o) * 101u);
    norm += amp;
    amp *= gain;
    x *= 2.0f;
    y *= 2.0f;
    px *= 2;
    py *= 2;
  }
  return sum / norm;
}

inline float Fbm(float x, float y, std::int32_t period, int octaves, std::uint32_t seed, float gain = 0.5f) {
  return Fbm(x, y, period, period, octaves, seed, gain);
}

struct Cell {
  /// Distance to the nearest and second nearest feature point, in cells.
  float f1 = 0.0f;
  float f2 = 0.0f;
  /// Random 0..1 of the nearest cell.
  float id = 0.0f;
};

/// Cellular (Worley) noise, periodic with `period` cells.
inline Cell Cellular(float x, float y, std::int32_t period, std::uint32_t seed, float jitter = 0.9f) {
  float fx = std::floor(x), fy = std::floor(y);
  auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
  Cell c{10.0f, 10.0f, 0.0f};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      std::int32_t cx = Wrap(ix + dx, period), cy = Wrap(iy + dy, period);
      float px = static_cast<float>(ix + dx) + 0.5f + (Rand(cx, cy, seed) - 0.5f) * jitter;
      float py = static_cast<float>(iy + dy) + 0.5f + (Rand(cx, cy, seed + 7u) - 0.5f) * jitter;
      float d = std::hypot(px - x, py - y);
      if (d < c.f1) {
        c.f2 = c.f1;
        c.f1 = d;
        c.id = Rand(cx, cy, seed + 13u);
      } else if (d < c.f2) {
        c.f2 = d;
      }
    }
  return c;
}

}  // namespace tumbo::noise
