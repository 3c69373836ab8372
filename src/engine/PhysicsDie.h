#pragma once
// The physical die: a rigid body with a convex collider and the six-sided face model. It is
// thrown with randomised speeds, counts what it touches, reports when it has come to rest, and
// carries the recording its visual twin plays back during a roll.
//
// Objects of a die (see DiceTable.h for the template): RigidBody, MeshCollider, DieSides,
// PhysicsDie, DiceDisabler on one object; the twin (PhysicsDieVisual) is a separate object made
// from `visualTemplate` when the die is created.
//
// Update switch (IsEnabled): off after creation; on when thrown, when knocked out of rest and at
// first activation when not lying flat; off again once the body sleeps and the die lies exactly
// flat. Contacts are counted whatever the switch says, also during hand-stepped physics.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Die.h"
#include "platform/host/Event.h"
#include "platform/host/Scene.h"

namespace tumbo {

class Collider;
class DieSimulation;
class PhysicsDieVisual;
class RigidBody;

/// The six throw settings of a die template. Speeds in world units per second and radians per
/// second; a negative speed limit becomes 0.
struct DieThrowSettings {
  glm::vec3 throwVector{0.0f, 1.0f, 0.0f};
  /// Greatest tilt of the launch direction from throwVector, degrees.
  float maxAngleDeviation = 25.0f;
  float minVelocity = 10.0f;
  float maxVelocity = 25.0f;
  float minAngularVelocity = 10.0f;
  float maxAngularVelocity = 15.0f;
};

class PhysicsDie final : public Die {
 public:
  using OnDieRollEnded = Event<PhysicsDie&>::Handler;

  /// The object's rigid body and collider, found in OnCreated.
  RigidBody* dieRigidBody = nullptr;
  /// The twin, made from visualTemplate in OnCreated.
  PhysicsDieVisual* visual = nullptr;
  /// Builds the twin object; set by the die template before the die is created.
  Template visualTemplate;
  /// Number of colliders touched now.
  std::int32_t collisions = 0;
  /// Raised when this die's playback ends (or is cut short by ClearSimulation).
  Event<PhysicsDie&> OnRollEndedListener;

  /// Throws with the settings: speed and then spin speed drawn from the global random source.
  void Roll() override;
  /// The throw itself (both random draws use the global random source).
  void Roll(glm::vec3 pThrowVector, float pMaxAngleDeviation, float pVelocityMultiplier,
            float pAngularVelocityMultiplier);
  /// Puts the die at rest at a world pose; the twin stops any playback and follows it.
  void HardPosition(glm::vec3 position, glm::quat rotation);
  /// Shows or hides the die and its twin together.
  void SetActive(bool active);
  /// Parents the die and its twin to `parent` (nullptr: the scene root), keeping world poses.
  void SetParent(SceneObject* parent);
  /// Out of play: no gravity, a trigger collider (no contacts), the twin's disabled look.
  void SetDisabled(bool disabled);
  [[nodiscard]] bool IsDisabled() const { return _disabled; }
  /// Gives the recording to the die and its twin.
  void SetSimulation(std::shared_ptr<DieSimulation> simulation);
  [[nodiscard]] const std::shared_ptr<DieSimulation>& GetSimulation() const { return _simulation; }
  /// Ends playback for this die and raises OnRollEndedListener.
  void ClearSimulation();
  /// True while the die touches at least one collider.
  [[nodiscard]] bool IsColliding() const { return collisions > 0; }
  ListenerId AddOnDieRollEnded(OnDieRollEnded handler) { return OnRollEndedListener.Add(std::move(handler)); }
  void RemoveOnDieRollEnded(ListenerId id) { OnRollEndedListener.Remove(id); }

  /// When the recording still owes the cheat: turns the die by it about its own axes, drops the
  /// cached result and clears the flag. The die and its twin both call it each frame; the first
  /// one wins.
  void ConsumeCheat();

  [[nodiscard]] const DieThrowSettings& ThrowSettings() const { return _settings; }
  /// Negative speed limits become 0.
  void SetThrowSettings(const DieThrowSettings& settings);

  void OnCreated() override;
  void OnFirstActive() override;
  void OnFixedUpdate(float dt) override;
  void OnUpdate(float dt) override;
  void OnContactBegin(Collider& self, Collider& other) override;
  void OnContactEnd(Collider& self, Collider& other) override;
  void OnDestroyed() override;

 private:
  friend class SceneObject;
  explicit PhysicsDie(const DieThrowSettings& settings = {});

  Collider* _meshCollider = nullptr;
  bool _disabled = false;
  std::shared_ptr<DieSimulation> _simulation;
  /// Ids of the colliders in contact now; reserved so contacts never allocate.
  std::vector<std::uint32_t> _activeCollisions;
  DieThrowSettings _settings;
};

}  // namespace tumbo
