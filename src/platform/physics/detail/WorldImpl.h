#pragma once
// The world's internals, shared by the physics components' sources (and tests/benchmarks).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/Body.h"
#include "platform/physics/detail/NearPlaneCollision.h"

namespace tumbo {

namespace detail {

// Bullet's world, whose step may skip its opening collision pass: PhysicsStep runs one after
// each step (so contacts describe the poses the step produced), and when nothing moved the bodies
// since, the next step's own pass would find the same contacts again.
class DiscreteWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  /// The manifolds describe the bodies' present poses; the next collision pass is skipped once.
  bool contactsCurrent = false;
  void performDiscreteCollisionDetection() override {
    if (contactsCurrent) {
      contactsCurrent = false;
      return;
    }
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
  }
};

}  // namespace detail

struct PhysicsWorld::Impl {
  explicit Impl(const PhysicsWorldDesc& desc);
  ~Impl();

  /// The record of `object`, created on first use.
  detail::Body& BodyOf(SceneObject& object);
  void AttachCollider(Collider& collider);
  void DetachCollider(Collider& collider);
  void AttachRigidBody(RigidBody& rigidBody);
  void DetachRigidBody(RigidBody& rigidBody);
  /// Makes a new Bullet body from the record's components (velocities kept).
  void Rebuild(detail::Body& body);
  void AddToWorld(detail::Body& body);
  void RemoveFromWorld(detail::Body& body);
  void ApplyGravity(detail::Body& body);
  void ApplyTriggerState(detail::Body& body);
  /// Pushes a code-made change of the object's pose, scale or activity.
  void Sync(detail::Body& body);
  void SyncAll();
  /// Every rigid body in the world sleeps.
  [[nodiscard]] bool AllAsleep() const;
  void Teleport(detail::Body& body, glm::vec3 position, glm::quat rotation);
  bool WriteBack();  // true when a body moved
  void CollectPairs();
  /// Sub-steps the next step of `dt` needs so that no body near another travels more than
  /// maxTravelPerSubStep in one (1 when nothing fast is near anything).
  [[nodiscard]] int SubStepsFor(float dt) const;
  /// Ends of the sub-steps of the next step of `dt`, ascending, the last `dt`; returns how many.
  /// Those of SubStepsFor, and a cut where a fast body's look-ahead contact would meet a plane
  /// (up to maxSubSteps in all): there it arrives at full speed and bounces from the contact.
  int SubStepEnds(float dt, float* ends) const;
  static constexpr int kMostSubSteps = 32;
  /// Impacts later than this share of the step are not cut at (the body arrives nearly at speed).
  static constexpr float kLatestCut = 0.9f;
  /// An impact this share of the step or less before a cut is met by that cut.
  static constexpr float kCutSlack = 0.05f;
  void DeliverReports();
  [[nodiscard]] Collider* ColliderById(std::uint32_t id) const;

  /// Bullet's default pools hold 4096 contact manifolds and collision algorithms (4 MB, all
  /// touched when made); a table of dice has well under a hundred pairs. Past the pools Bullet
  /// allocates one by one, so this bounds only what is reserved up front.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::DiscreteWorld world{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape emptyShape;
  std::vector<std::unique_ptr<detail::NearPlaneCreateFunc>> planeFuncs;
  glm::vec3 gravity{0.0f};
  int maxSubSteps = 1;
  float maxTravelPerSubStep = 0.1f;

  std::vector<std::unique_ptr<detail::Body>> bodies;  // creation order: the order Bullet sees them
  std::unordered_map<std::uint32_t, detail::Body*> byColliderId;
  // Touching pairs after the last step as (smaller id << 32 | larger id), sorted; the others are
  // scratch lists reused every step, so a step allocates nothing once they have grown.
  std::vector<std::uint64_t> pairs;
  std::vector<std::uint64_t> scratchPairs;
  std::vector<std::uint64_t> begins;
  std::vector<std::uint64_t> ends;
  struct Forces {
    btRigidBody* body;
    btVector3 force;
    btVector3 torque;
  };
  std::vector<Forces> forces;  // scratch of a sub-stepped step
  std::uint64_t steps = 0;
  bool reporting = false;
};

}  // namespace tumbo
