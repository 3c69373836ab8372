#pragma once
// Position, rotation and scale of a scene object relative to its parent.
//
// World y is up. Rotations are unit quaternions combined by the Hamilton product (glm's
// operator*): for a world rotation r, r * c turns the object by c about its own axes, and a
// child's world rotation is parentWorld * local.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tumbo {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] glm::vec3 LocalPosition() const { return _localPosition; }
  [[nodiscard]] glm::quat LocalRotation() const { return _localRotation; }
  [[nodiscard]] glm::vec3 LocalScale() const { return _localScale; }
  void SetLocalPosition(glm::vec3 p) { _localPosition = p; }
  /// The rotation is normalised on the way in.
  void SetLocalRotation(glm::quat r);
  void SetLocalScale(glm::vec3 s) { _localScale = s; }

  [[nodiscard]] glm::vec3 Position() const;
  [[nodiscard]] glm::quat Rotation() const;
  /// Product of the scales up the hierarchy (exact without rotated non-uniform parents).
  [[nodiscard]] glm::vec3 LossyScale() const;
  /// Sets the world position, keeping the object under its parent.
  void SetPosition(glm::vec3 world);
  /// Sets the world rotation, keeping the object under its parent.
  void SetRotation(glm::quat world);

  /// Local-to-world matrix: parent's matrix * translate * rotate * scale.
  [[nodiscard]] glm::mat4 LocalToWorld() const;
  [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  /// Turns a local direction into world space (rotation only, no scale).
  [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 local) const;

  [[nodiscard]] SceneObject& Owner() const { return _owner; }
  [[nodiscard]] const Transform* Parent() const;

 private:
  SceneObject& _owner;
  glm::vec3 _localPosition{0.0f};
  glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _localScale{1.0f};
};

}  // namespace tumbo
