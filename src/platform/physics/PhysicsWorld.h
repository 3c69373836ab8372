#pragma once
// The rigid-body world: Bullet's discrete dynamics world behind the scene's physics step.
//
// Register one per scene, before any collider is created:
//   scene.AddSystem(std::make_unique<PhysicsWorld>(PhysicsWorldDesc{}));
//
// One PhysicsStep(dt), from the frame loop or from Scene::StepPhysics:
//  1. pushes code-made Transform changes to the bodies (see RigidBody.h, "Pose and Transform"),
//     adds the colliders of objects that became active and removes those of inactive ones;
//  2. steps Bullet by dt, in sub-steps when a fast body is near another body or meets a plane (see
//     PhysicsWorldDesc::maxSubSteps; no interpolation), then runs one collision pass on the new
//     poses (the next step skips its own pass when no pose or velocity was changed by code in
//     between). A fast box or hull near a plane gets contacts that look ahead over the step, so it
//     stops at the plane instead of sinking into it (detail/NearPlaneCollision.h);
//  3. writes the pose of every awake dynamic body to its object's Transform;
//  4. diffs the collider pairs whose persistent manifolds hold contact points against the last
//     step's pairs and calls OnContactEnd, then OnContactBegin, on every component of both
//     objects (ended pairs first, each list in order of collider ids), whatever the components'
//     update switch says. The reports describe the poses after the step. Nothing of the app runs
//     while Bullet steps.
// The same inputs in the same order give bit-identical results.

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/host/Scene.h"

namespace tumbo {

class Collider;

struct PhysicsWorldDesc {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  /// Seconds a body must stay below both of its sleep thresholds before it falls asleep. Bullet
  /// keeps this in a process-wide global: the world constructed last sets it for every world.
  float deactivationTime = 0.3f;
  /// Sequential-impulse solver iterations per step (Bullet's default is 10).
  int solverIterations = 10;
  /// Most sub-steps one step is split into (at most 32). A step is split evenly while a body would
  /// travel (linear speed plus spin times its bounding radius, relative to the other body) farther
  /// than the gap to another body near it, into as many as keep that travel at or below
  /// maxTravelPerSubStep, and where a body closing on a plane would meet it within the step (so it
  /// arrives at full speed and bounces from there; planes also need even splits when a body would
  /// close on one by more than their look-ahead of 0.4 units). 1 never splits. Forces added by
  /// code act over the whole step.
  int maxSubSteps = 1;
  /// World units; > 0.
  float maxTravelPerSubStep = 0.1f;
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  /// Along the ray, in world units.
  float distance = 0.0f;
};

class PhysicsWorld final : public SceneSystem {
 public:
  /// Asserts on a desc out of range (gravity not finite, deactivation time < 0, iterations < 1).
  explicit PhysicsWorld(const PhysicsWorldDesc& desc = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world registered on the scene; asserts (saying what to do) when there is none.
  static PhysicsWorld& Of(Scene& scene);

  /// One step of `dt` seconds and its contact reports (see the top of this file).
  void PhysicsStep(float dt) override;

  /// Pushes pending Transform changes (moves, scale, activation) to Bullet now instead of at the
  /// next step. Raycast does this itself.
  void SyncTransforms();

  /// Forgets what Bullet cached between steps (overlapping pairs with their manifolds, solver
  /// state, pending forces) while keeping every body, its pose and velocity. A run started after
  /// Reset from the same poses and velocities repeats bit for bit. Contact reports are not
  /// affected: pairs still touching after the next step stay reported as touching.
  void Reset();

  /// Nearest collider hit by the ray within maxDistance (triggers included, colliders with
  /// raycastTarget false skipped). `direction` need not be normalised but must not be zero.
  [[nodiscard]] std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance);

  /// Drops the collider's touching pairs without reporting their end: after the next step every
  /// pair still touching is reported as beginning again. For a body put somewhere by code that
  /// forgets its own contacts (see PhysicsDie::HardPosition).
  void ForgetContacts(const Collider& collider);
  /// Whether the two colliders were in contact after the last step (as reported).
  [[nodiscard]] bool AreTouching(const Collider& a, const Collider& b) const;
  /// Number of touching collider pairs after the last step.
  [[nodiscard]] std::size_t ContactPairCount() const;
  /// Steps taken since construction.
  [[nodiscard]] std::uint64_t StepCount() const;
  [[nodiscard]] glm::vec3 Gravity() const;
  /// True while contact reports are being delivered (stepping from a report asserts).
  [[nodiscard]] bool InContactReports() const;

  struct Impl;
  /// For the physics components and benchmarks only.
  [[nodiscard]] Impl& Internal() { return *_impl; }

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace tumbo
