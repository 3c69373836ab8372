#include "platform/physics/BoxCollider.h"

#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/host/Assert.h"
#include "platform/physics/detail/Body.h"

namespace tumbo {

BoxCollider::BoxCollider(const BoxColliderDesc& desc)
    : Collider(desc.material, desc.isTrigger, desc.raycastTarget), _size(desc.size) {
  TUMBO_ASSERT(std::isfinite(_size.x) && std::isfinite(_size.y) && std::isfinite(_size.z) && _size.x > 0.0f &&
                   _size.y > 0.0f && _size.z > 0.0f,
               "BoxColliderDesc.size must be > 0 along every axis");
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(glm::vec3 scale) const {
  // Bullet keeps a box's margin inside its extents (and shrinks it for thin boxes itself).
  const glm::vec3 half = glm::abs(_size * scale) * 0.5f;
  auto shape = std::make_unique<btBoxShape>(detail::ToBt(half));
  return shape;
}

}  // namespace tumbo
