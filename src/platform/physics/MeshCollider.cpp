/*
 * Turns a point cloud into a convex Bullet shape and into the box its inertia is computed from.
 * The constructor asserts that the points span a volume; they are then kept unscaled, and both
 * methods apply the world scale they are given, so a new scale needs only a new call.
 */
#include "platform/physics/MeshCollider.h"

#include <cmath>

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>

#include "platform/host/Assert.h"
#include "platform/physics/detail/Body.h"

namespace tumbo {

MeshCollider::MeshCollider(const MeshColliderDesc& desc)
    : Collider(desc.material, desc.isTrigger, desc.raycastTarget), _points(desc.points), _margin(desc.margin) {
  TUMBO_ASSERT(_points.size() >= 4, "MeshColliderDesc.points needs at least 4 points for a hull");
  for (glm::vec3 p : _points)
    TUMBO_ASSERT(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "MeshColliderDesc.points must be finite");
  TUMBO_ASSERT(std::isfinite(_margin) && _margin >= 0.0f, "MeshColliderDesc.margin must be >= 0");
  // Not all in one plane: some point lies off the plane of the first three independent ones.
  bool solid = false;
  for (std::size_t i = 1; i < _points.size() && !solid; ++i)
    for (std::size_t j = i + 1; j < _points.size() && !solid; ++j) {
      glm::vec3 n = glm::cross(_points[i] - _points[0], _points[j] - _points[0]);
      // Duplicate points or three on a line give no usable normal, and normalizing a zero vector
      // would yield NaN.
      if (glm::length(n) < 1e-9f) continue;
      n = glm::normalize(n);
      for (glm::vec3 p : _points)
        if (std::abs(glm::dot(p - _points[0], n)) > 1e-6f) {
          solid = true;
          break;
        }
    }
  TUMBO_ASSERT(solid, "MeshColliderDesc.points lie in one plane (or on a line); a hull needs volume");
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(glm::vec3 scale) const {
  auto shape = std::make_unique<btConvexHullShape>();
  // `false` puts off the bounding box update, which is done once below rather than for every
  // point.
  for (glm::vec3 p : _points) shape->addPoint(detail::ToBt(p), false);
  shape->setLocalScaling(detail::ToBt(scale));
  shape->setMargin(_margin);
  // The hull's bounding box includes the margin; it is stale until recomputed.
  shape->recalcLocalAabb();
  return shape;
}

// Taking the minimum and maximum after scaling keeps the lengths positive under a mirrored scale.
// Points from -0.5 to 0.5 at scale 2 with margin 0.04 give 2 + 0.08 = 2.08 per axis.
glm::vec3 MeshCollider::InertiaBox(glm::vec3 scale) const {
  glm::vec3 lo(_points[0] * scale);
  glm::vec3 hi(lo);
  for (glm::vec3 p : _points) {
    lo = glm::min(lo, p * scale);
    hi = glm::max(hi, p * scale);
  }
  return hi - lo + glm::vec3(2.0f * _margin);
}

}  // namespace tumbo
