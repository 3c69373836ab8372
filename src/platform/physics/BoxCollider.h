#pragma once
// A box centred on its object, axis-aligned in the object's local frame.

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace tumbo {

struct BoxColliderDesc {
  /// Full edge lengths in the object's local frame, scaled by the object's world scale; > 0.
  glm::vec3 size{1.0f};
  ColliderMaterial material{};
  bool isTrigger = false;
  bool raycastTarget = true;
};

class BoxCollider final : public Collider {
 public:
  [[nodiscard]] glm::vec3 Size() const { return _size; }

  [[nodiscard]] std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
  [[nodiscard]] glm::vec3 InertiaBox(glm::vec3 scale) const override { return glm::abs(_size * scale); }

 private:
  friend class SceneObject;
  explicit BoxCollider(const BoxColliderDesc& desc);
  glm::vec3 _size;
};

}  // namespace tumbo
