#pragma once
// Base of the collision shapes. An object carries at most one collider.
//
// A collider takes part in the world while its object is active in the hierarchy (its own update
// switch plays no part). Without a RigidBody on the same object it is static and follows its
// object's world pose and scale whenever code changes them (checked before every step). With a
// RigidBody it is that body's shape. Add the colliders after the PhysicsWorld was registered.

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/host/Component.h"

class btCollisionShape;

namespace tumbo {

class RigidBody;
namespace detail {
struct Body;
}

/// Surface response. Bullet multiplies the two touching colliders' values (friction capped at 10).
struct ColliderMaterial {
  float friction = 0.5f;
  /// 0 = no bounce, 1 = fully elastic.
  float restitution = 0.0f;
  /// Resistance to rolling (torque against angular velocity at contacts); 0 for dice.
  float rollingFriction = 0.0f;
};

class Collider : public Component {
 public:
  ~Collider() override;

  /// A trigger has no contact response and gives no contact reports (other bodies pass through
  /// it); it never sleeps. Turning it off wakes the body. Pairs it was part of end at the next step.
  void SetTrigger(bool trigger);
  [[nodiscard]] bool IsTrigger() const { return _trigger; }
  void SetMaterial(const ColliderMaterial& material);
  [[nodiscard]] const ColliderMaterial& Material() const { return _material; }
  /// Whether PhysicsWorld::Raycast can hit it.
  [[nodiscard]] bool IsRaycastTarget() const { return _raycastTarget; }
  /// Unique in the process, increasing in creation order; orders the contact reports.
  [[nodiscard]] std::uint32_t Id() const { return _id; }
  /// The RigidBody on the same object, or nullptr for a static collider.
  [[nodiscard]] RigidBody* AttachedRigidBody() const;

  void OnCreated() override;
  void OnDestroyed() override;

  /// A new Bullet shape for an object of world scale `scale` (internal to the physics layer).
  [[nodiscard]] virtual std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const = 0;
  /// Edge lengths of the solid box whose inertia a body with this shape gets, at world scale
  /// `scale` (internal to the physics layer).
  [[nodiscard]] virtual glm::vec3 InertiaBox(glm::vec3 scale) const = 0;
  /// False for shapes that only static colliders may use (planes).
  [[nodiscard]] virtual bool SupportsDynamicBody() const { return true; }

 protected:
  Collider(const ColliderMaterial& material, bool trigger, bool raycastTarget);

 private:
  friend struct detail::Body;
  friend class PhysicsWorld;
  ColliderMaterial _material;
  bool _trigger;
  bool _raycastTarget;
  std::uint32_t _id;
  detail::Body* _body = nullptr;
};

}  // namespace tumbo
