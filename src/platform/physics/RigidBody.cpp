/*
 * Forwards velocity, force, sleep and pose calls to the btRigidBody that the scene's PhysicsWorld
 * keeps for the object. Calls reach it through Bt(), which joins the world on first use. Velocity
 * changes and Sleep also mark the world's cached contacts as stale, while SetPose goes through the
 * Transform and lets the world carry the pose over.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/physics/detail/WorldImpl.h"

namespace tumbo {

using detail::ToBt;
using detail::ToGlm;

RigidBody::RigidBody(const RigidBodyDesc& desc) : _desc(desc) {
  TUMBO_ASSERT(std::isfinite(desc.mass) && desc.mass > 0.0f, "RigidBodyDesc.mass must be > 0 (kilograms)");
  // The closed range alone rejects NaN and infinity; the one-sided checks need isfinite because
  // infinity would pass them.
  TUMBO_ASSERT(desc.linearDamping >= 0.0f && desc.linearDamping <= 1.0f, "RigidBodyDesc.linearDamping must lie in [0, 1]");
  TUMBO_ASSERT(desc.angularDamping >= 0.0f && desc.angularDamping <= 1.0f,
               "RigidBodyDesc.angularDamping must lie in [0, 1]");
  TUMBO_ASSERT(std::isfinite(desc.linearSleepThreshold) && desc.linearSleepThreshold >= 0.0f,
               "RigidBodyDesc.linearSleepThreshold must be >= 0");
  TUMBO_ASSERT(std::isfinite(desc.angularSleepThreshold) && desc.angularSleepThreshold >= 0.0f,
               "RigidBodyDesc.angularSleepThreshold must be >= 0");
}

RigidBody::~RigidBody() {
  // A component that never joined has a null _body and must not look up a world, since Of asserts
  // when there is none.
  if (_body) PhysicsWorld::Of(GetScene()).Internal().DetachRigidBody(*this);
}

void RigidBody::OnCreated() { PhysicsWorld::Of(GetScene()).Internal().AttachRigidBody(*this); }

void RigidBody::OnDestroyed() {
  if (_body) PhysicsWorld::Of(GetScene()).Internal().DetachRigidBody(*this);
}

// Const because the getters use it, so even a read such as Position() can attach the body.
btRigidBody& RigidBody::Bt() const {
  // Used before its OnCreated (e.g. by a component built earlier in the same template): join the
  // world now, so the call order of a build does not matter.
  if (!_body) PhysicsWorld::Of(GetScene()).Internal().AttachRigidBody(const_cast<RigidBody&>(*this));
  return *_body->bt;
}

void RigidBody::ForgetLookAhead() {
  // The contacts cached after the last step looked ahead for the old velocity (a die thrown from
  // rest next to a wall had none): the next step collides afresh.
  PhysicsWorld::Of(GetScene()).Internal().world.contactsCurrent = false;
}

glm::vec3 RigidBody::LinearVelocity() const { return ToGlm(Bt().getLinearVelocity()); }

void RigidBody::SetLinearVelocity(glm::vec3 velocity) {
  btRigidBody& bt = Bt();
  bt.setLinearVelocity(ToBt(velocity));
  // Activating also restarts Bullet's sleep timer; a zero velocity leaves a sleeping body asleep.
  if (velocity != glm::vec3(0.0f)) bt.activate(true);
  ForgetLookAhead();
}

glm::vec3 RigidBody::AngularVelocity() const { return ToGlm(Bt().getAngularVelocity()); }

void RigidBody::SetAngularVelocity(glm::vec3 velocity) {
  btRigidBody& bt = Bt();
  bt.setAngularVelocity(ToBt(velocity));
  if (velocity != glm::vec3(0.0f)) bt.activate(true);
  ForgetLookAhead();
}

void RigidBody::SetUseGravity(bool on) {
  (void)Bt();
  // The Bt() call above is there only to make sure _body is set before it is dereferenced below.
  _desc.useGravity = on;
  PhysicsWorld::Of(GetScene()).Internal().ApplyGravity(*_body);
  // Bullet does not integrate sleeping bodies, so without this one asleep in mid-air would hang
  // there.
  if (on) _body->bt->activate(true);
}

void RigidBody::AddTorque(glm::vec3 torque) {
  btRigidBody& bt = Bt();
  // Bullet sums torques until the step clears them: calls with 1 and 2 about one axis act as 3.
  bt.applyTorque(ToBt(torque));
  bt.activate(true);
}

void RigidBody::AddForce(glm::vec3 force) {
  btRigidBody& bt = Bt();
  bt.applyCentralForce(ToBt(force));
  bt.activate(true);
}

// A body that is merely ready to sleep (WANTS_DEACTIVATION) still counts as awake.
bool RigidBody::IsSleeping() const { return Bt().getActivationState() == ISLAND_SLEEPING; }

void RigidBody::WakeUp() { Bt().activate(true); }

void RigidBody::Sleep() {
  btRigidBody& bt = Bt();
  bt.setLinearVelocity(btVector3(0, 0, 0));
  bt.setAngularVelocity(btVector3(0, 0, 0));
  ForgetLookAhead();
  // Bullet ignores this for a body in state DISABLE_DEACTIVATION, which stays awake with zero
  // velocities.
  bt.setActivationState(ISLAND_SLEEPING);
}

void RigidBody::SetPose(glm::vec3 position, glm::quat rotation) {
  (void)Bt();
  Transform& t = transform();
  t.SetPosition(position);
  t.SetRotation(rotation);
  // The Transform must be written first, as Sync takes the new pose from it.
  PhysicsWorld::Of(GetScene()).Internal().Sync(*_body);
}

// Reads Bullet's copy, so a Transform moved by code shows here only once synced.
glm::vec3 RigidBody::Position() const { return ToGlm(Bt().getWorldTransform().getOrigin()); }

glm::quat RigidBody::Rotation() const { return ToGlm(Bt().getWorldTransform().getRotation()); }

}  // namespace tumbo
