#pragma once
// An infinite plane through its object's world position (static only: never with a RigidBody).
// Everything behind the plane is solid; bodies are pushed to the side its normal points to.

#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace tumbo {

struct PlaneColliderDesc {
  /// Normal in the object's local frame (normalised on the way in; not zero).
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  ColliderMaterial material{};
  bool raycastTarget = true;
};

class PlaneCollider final : public Collider {
 public:
  [[nodiscard]] glm::vec3 LocalNormal() const { return _normal; }

  [[nodiscard]] std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
  [[nodiscard]] bool SupportsDynamicBody() const override { return false; }
  [[nodiscard]] glm::vec3 InertiaBox(glm::vec3 /*scale*/) const override { return glm::vec3(1.0f); }

 private:
  friend class SceneObject;
  explicit PlaneCollider(const PlaneColliderDesc& desc);
  glm::vec3 _normal;
};

}  // namespace tumbo
