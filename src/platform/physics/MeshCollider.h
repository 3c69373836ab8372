#pragma once
// A convex collider: the convex hull of a set of points in the object's local frame.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace tumbo {

struct MeshColliderDesc {
  /// Hull points in the object's local frame (scaled by the object's world scale); at least 4,
  /// not all in one plane. Points inside the hull are allowed and ignored.
  std::vector<glm::vec3> points;
  /// Bullet's collision margin: the shape is the hull grown by this radius on every side (edges
  /// and corners come out rounded by it). Not scaled. 0.001 to 0.1 keep contacts robust.
  float margin = 0.04f;
  ColliderMaterial material{};
  bool isTrigger = false;
  bool raycastTarget = true;
};

class MeshCollider final : public Collider {
 public:
  [[nodiscard]] const std::vector<glm::vec3>& Points() const { return _points; }
  [[nodiscard]] float Margin() const { return _margin; }

  [[nodiscard]] std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
  /// The bounds of the scaled points grown by the margin.
  [[nodiscard]] glm::vec3 InertiaBox(glm::vec3 scale) const override;

 private:
  friend class SceneObject;
  /// Asserts on a desc out of range (see MeshColliderDesc).
  explicit MeshCollider(const MeshColliderDesc& desc);
  std::vector<glm::vec3> _points;
  float _margin;
};

}  // namespace tumbo
