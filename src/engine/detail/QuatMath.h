#pragma once
// Quaternion helpers the engine needs beyond glm's core: shortest arc and normalised lerp.

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tumbo::detail {

/// Makes a quaternion from (x, y, z, w) in that order (glm's constructor takes w first).
inline glm::quat Quat(float x, float y, float z, float w) { return glm::quat(w, x, y, z); }

/// The shortest rotation carrying direction `from` onto direction `to` (both need not be unit).
/// Opposite directions turn half a circle about an axis at right angles to `from`.
inline glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
  from = glm::normalize(from);
  to = glm::normalize(to);
  float d = glm::dot(from, to);
  if (d >= 1.0f - 1e-7f) return glm::quat(1, 0, 0, 0);
  if (d <= -1.0f + 1e-7f) {
    glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), from);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  glm::vec3 c = glm::cross(from, to);
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

/// Normalised linear interpolation from `a` to `b` with t clamped to [0, 1], along the shorter arc.
inline glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  glm::quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(q);
}

/// Turns from `a` towards `b` at an even rate along the shorter arc; t clamped to [0, 1].
inline glm::quat Slerp(glm::quat a, glm::quat b, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  glm::quat d = b * glm::inverse(a);
  if (d.w < 0.0f) d = -d;
  float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (s < 1e-7f) return a;
  float angle = 2.0f * std::atan2(s, d.w) * t;
  glm::vec3 axis(d.x / s, d.y / s, d.z / s);
  return glm::normalize(glm::angleAxis(angle, axis) * a);
}

}  // namespace tumbo::detail
