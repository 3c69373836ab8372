#include "engine/PhysicsDie.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/DieSimulation.h"
#include "engine/PhysicsDieVisual.h"
#include "platform/host/FrameRequests.h"
#include "platform/host/Random.h"
#include "platform/host/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace tumbo {

namespace {
// More than a die ever touches at once (floor, two walls, five other dice); more still works.
constexpr std::size_t kContactsReserved = 16;
}  // namespace

PhysicsDie::PhysicsDie(const DieThrowSettings& settings) {
  SetThrowSettings(settings);
  _activeCollisions.reserve(kContactsReserved);
}

void PhysicsDie::SetThrowSettings(const DieThrowSettings& settings) {
  _settings = settings;
  _settings.minVelocity = std::max(0.0f, settings.minVelocity);
  _settings.maxVelocity = std::max(0.0f, settings.maxVelocity);
  _settings.minAngularVelocity = std::max(0.0f, settings.minAngularVelocity);
  _settings.maxAngularVelocity = std::max(0.0f, settings.maxAngularVelocity);
}

void PhysicsDie::OnCreated() {
  Die::OnCreated();
  SceneObject& self = Object();
  dieRigidBody = self.GetComponent<RigidBody>();
  _meshCollider = self.GetComponent<Collider>();
  TUMBO_ASSERT(dieRigidBody && _meshCollider, "the die object '" + self.Name() + "' needs a RigidBody and a MeshCollider");
  TUMBO_ASSERT(visualTemplate, "the die object '" + self.Name() + "' needs a visualTemplate");

  Transform& t = self.transform();
  SceneObject& twin = GetScene().Instantiate(visualTemplate, self.Name() + "Visual", self.Parent());
  twin.transform().SetPosition(t.Position());
  twin.transform().SetRotation(t.Rotation());
  visual = &twin.RequireComponent<PhysicsDieVisual>();
  visual->physical = this;
  twin.SetActive(self.ActiveSelf());
  // The die starts at rest.
  SetEnabled(false);
}

void PhysicsDie::OnFirstActive() {
  if (!dieSides->GetDieSideMatchInfo().isExactMatch) {
    SetEnabled(true);
    dieRigidBody->AddTorque({-1.0f, 0.0f, 0.0f});
  }
}

void PhysicsDie::OnDestroyed() {
  // The twin may outlive the die by a frame (it sits beside it, not under it).
  if (visual) visual->physical = nullptr;
}

void PhysicsDie::Roll() {
  float speed = Random::Range(_settings.minVelocity, _settings.maxVelocity);
  float spinSpeed = Random::Range(_settings.minAngularVelocity, _settings.maxAngularVelocity);
  Roll(_settings.throwVector, _settings.maxAngleDeviation, speed, spinSpeed);
}

void PhysicsDie::Roll(glm::vec3 pThrowVector, float pMaxAngleDeviation, float pVelocityMultiplier,
                      float pAngularVelocityMultiplier) {
  SetIsRolling(true);
  SetEnabled(true);
  glm::vec3 v = glm::normalize(pThrowVector);
  glm::vec3 axis = glm::cross(glm::vec3(0, 0, 1), v);
  if (glm::length(axis) == 0.0f) axis = glm::cross(glm::vec3(-1, 0, 0), v);
  axis = glm::normalize(axis);
  float deviation = Random::Range(0.0f, pMaxAngleDeviation);
  glm::vec3 dir = glm::angleAxis(glm::radians(deviation), axis) * v;
  int spin = Random::Range(0, 360);
  glm::quat q = glm::angleAxis(glm::radians(static_cast<float>(spin)), v);
  dieRigidBody->SetLinearVelocity((q * dir) * pVelocityMultiplier);
  dieRigidBody->SetAngularVelocity(glm::normalize(q * axis) * pAngularVelocityMultiplier);
}

void PhysicsDie::OnFixedUpdate(float /*dt*/) {
  if (dieRigidBody->IsSleeping() && dieSides->GetDieSideMatchInfo().isExactMatch) {
    SetEnabled(false);
    SetIsRolling(false);
  }
}

void PhysicsDie::OnUpdate(float /*dt*/) { ConsumeCheat(); }

void PhysicsDie::ConsumeCheat() {
  if (!_simulation || !_simulation->hasCheatToBeConsumed) return;
  Transform& t = transform();
  // The turn is a symmetry of the cube: a die asleep where it lies stays asleep once turned.
  const bool asleep = dieRigidBody->IsSleeping();
  dieRigidBody->SetPose(t.Position(), t.Rotation() * _simulation->GetCheatRotation());
  if (asleep) dieRigidBody->Sleep();
  RefreshEndResult();
  _simulation->hasCheatToBeConsumed = false;
}

void PhysicsDie::OnContactBegin(Collider& /*self*/, Collider& other) {
  if (std::find(_activeCollisions.begin(), _activeCollisions.end(), other.Id()) == _activeCollisions.end())
    _activeCollisions.push_back(other.Id());
  collisions = static_cast<std::int32_t>(_activeCollisions.size());
}

void PhysicsDie::OnContactEnd(Collider& /*self*/, Collider& other) {
  std::erase(_activeCollisions, other.Id());
  collisions = static_cast<std::int32_t>(_activeCollisions.size());
  if (!IsEnabled() && !dieRigidBody->IsSleeping()) {
    // Knocked out of rest.
    SetEnabled(true);
    SetIsRolling(true);
  }
}

void PhysicsDie::HardPosition(glm::vec3 position, glm::quat rotation) {
  dieRigidBody->SetPose(position, rotation);
  dieRigidBody->SetLinearVelocity(glm::vec3(0.0f));
  dieRigidBody->SetAngularVelocity(glm::vec3(0.0f));
  visual->ClearSimulation();
  visual->AlignWithPhysical();
  // The world forgets this die's contacts too, so whatever it still touches at the new pose is
  // reported afresh after the next step (a die put down on the floor reads as touching it).
  PhysicsWorld::Of(GetScene()).ForgetContacts(*_meshCollider);
  _activeCollisions.clear();
  collisions = 0;
}

void PhysicsDie::SetActive(bool active) {
  Object().SetActive(active);
  visual->Object().SetActive(active);
}

void PhysicsDie::SetParent(SceneObject* parent) {
  Object().SetParent(parent, true);
  visual->Object().SetParent(parent, true);
}

void PhysicsDie::SetDisabled(bool disabled) {
  _disabled = disabled;
  dieRigidBody->SetUseGravity(!disabled);
  _meshCollider->SetTrigger(disabled);
  visual->SetDisabled(disabled);
}

void PhysicsDie::SetSimulation(std::shared_ptr<DieSimulation> simulation) {
  // The playback is drawn frame by frame; the visual twin keeps asking while it plays.
  FrameRequests::Of(GetScene()).RequestFrames();
  _simulation = simulation;
  visual->SetSimulation(std::move(simulation));
}

void PhysicsDie::ClearSimulation() {
  _simulation.reset();
  visual->ClearSimulation();
  OnRollEndedListener.Invoke(*this);
}

}  // namespace tumbo
