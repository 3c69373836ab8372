/*
 * Checks and normalises the plane's normal once at construction, then builds Bullet's infinite
 * static plane shape from it on request.
 */
#include "platform/physics/PlaneCollider.h"

#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/host/Assert.h"
#include "platform/physics/detail/Body.h"

namespace tumbo {

PlaneCollider::PlaneCollider(const PlaneColliderDesc& desc)
    : Collider(desc.material, false, desc.raycastTarget), _normal(desc.normal) {
  TUMBO_ASSERT(std::isfinite(_normal.x) && std::isfinite(_normal.y) && std::isfinite(_normal.z) &&
                   glm::length(_normal) > 0.0f,
               "PlaneColliderDesc.normal must be finite and not zero");
  // The assert has ruled out a zero length, which would divide by zero here; (0, 2, 0) becomes (0,
  // 1, 0).
  _normal = glm::normalize(_normal);
}

std::unique_ptr<btCollisionShape> PlaneCollider::CreateShape(glm::vec3 /*scale*/) const {
  // Through the object's origin; the object's position and rotation place it.
  return std::make_unique<btStaticPlaneShape>(detail::ToBt(_normal), 0.0f);
}

}  // namespace tumbo
