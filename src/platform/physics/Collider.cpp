/*
 * Holds a collider's settings and passes changes on to its Bullet body. The link is `_body`, which
 * the physics world sets on attaching and clears on detaching; while it is null, setters only
 * store the value, and the world reads it when it builds the body.
 */
#include "platform/physics/Collider.h"

#include <atomic>
#include <cmath>

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace tumbo {

namespace {
std::atomic<std::uint32_t> gNextColliderId{1};

void CheckMaterial(const ColliderMaterial& m) {
  TUMBO_ASSERT(std::isfinite(m.friction) && m.friction >= 0.0f, "ColliderMaterial.friction must be >= 0");
  TUMBO_ASSERT(std::isfinite(m.restitution) && m.restitution >= 0.0f && m.restitution <= 1.0f,
               "ColliderMaterial.restitution must lie in [0, 1]");
  TUMBO_ASSERT(std::isfinite(m.rollingFriction) && m.rollingFriction >= 0.0f,
               "ColliderMaterial.rollingFriction must be >= 0");
}
}  // namespace

Collider::Collider(const ColliderMaterial& material, bool trigger, bool raycastTarget)
    : _material(material), _trigger(trigger), _raycastTarget(raycastTarget), _id(gNextColliderId++) {
  CheckMaterial(material);
}

Collider::~Collider() {
  // A scene torn down without OnDestroyed (never created) leaves nothing behind in the world.
  if (_body) PhysicsWorld::Of(GetScene()).Internal().DetachCollider(*this);
}

void Collider::OnCreated() { PhysicsWorld::Of(GetScene()).Internal().AttachCollider(*this); }

// Detaching clears `_body`, so the destructor that follows does not detach a second time.
void Collider::OnDestroyed() {
  if (_body) PhysicsWorld::Of(GetScene()).Internal().DetachCollider(*this);
}

RigidBody* Collider::AttachedRigidBody() const {
  // Before attachment there is no body to ask, so the object's components are searched instead.
  if (_body) return _body->rigidBody;
  return Object().GetComponent<RigidBody>();
}

void Collider::SetTrigger(bool trigger) {
  // Without this, setting the same value again would needlessly take the body out of the world and
  // drop its contacts.
  if (trigger == _trigger) return;
  _trigger = trigger;
  if (!_body) return;
  auto& impl = PhysicsWorld::Of(GetScene()).Internal();
  const bool wasInWorld = _body->inWorld;
  // Out and in again: the broadphase filter changes, and the pairs the collider was part of go.
  impl.RemoveFromWorld(*_body);
  // `_trigger` must already hold the new value: this call and AddToWorld both read it, the latter
  // to choose the collision filter.
  impl.ApplyTriggerState(*_body);
  if (wasInWorld) impl.AddToWorld(*_body);
}

void Collider::SetMaterial(const ColliderMaterial& material) {
  CheckMaterial(material);
  _material = material;
  if (!_body) return;
  _body->bt->setFriction(material.friction);
  _body->bt->setRestitution(material.restitution);
  _body->bt->setRollingFriction(material.rollingFriction);
}

}  // namespace tumbo
