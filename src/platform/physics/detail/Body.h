#pragma once
// What the world keeps per scene object that carries a Collider and/or a RigidBody.

#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tumbo {
class SceneObject;
class Collider;
class RigidBody;
}  // namespace tumbo

namespace tumbo::detail {

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct Body {
  SceneObject* object = nullptr;
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> bt;
  /// The object's world pose and scale as last written by the world or pushed to Bullet.
  glm::vec3 syncedPosition{0.0f};
  glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 syncedScale{1.0f};
  bool inWorld = false;
  /// The pose last written to the Transform was that of a sleeping body (nothing more to write).
  bool writtenAsleep = false;
};

}  // namespace tumbo::detail
