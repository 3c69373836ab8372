#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/host/Assert.h"
#include "platform/host/FrameRequests.h"
#include "platform/host/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace tumbo {

using detail::Body;
using detail::ToBt;
using detail::ToGlm;

namespace {

constexpr std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Report(Collider& self, Collider& other, bool begin) {
  SceneObject& object = self.Object();
  // By index: a report may add components to the object.
  for (std::size_t i = 0; i < object.Components().size(); ++i) {
    Component& c = *object.Components()[i];
    if (begin)
      c.OnContactBegin(self, other);
    else
      c.OnContactEnd(self, other);
  }
}

// Hits every collider that is a raycast target, triggers included (their filter mask is empty,
// which the default callback would respect).
struct RaycastCallback final : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* body = static_cast<Body*>(object->getUserPointer());
    return body && body->collider && body->collider->IsRaycastTarget();
  }
};

}  // namespace

// ---- Impl ---------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(const PhysicsWorldDesc& desc) : gravity(desc.gravity) {
  // A body that lands or is moved gets a whole contact manifold in its first step instead of one
  // point per step: resting boxes and dice do not rock, and settle (and sleep) sooner.
  config.setPlaneConvexMultipointIterations();
  config.setConvexConvexMultipointIterations();
  for (int convex : {CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE})
    for (auto [a, b] : {std::pair{convex, int{STATIC_PLANE_PROXYTYPE}}, std::pair{int{STATIC_PLANE_PROXYTYPE}, convex}}) {
      planeFuncs.push_back(std::make_unique<detail::NearPlaneCreateFunc>(config.getCollisionAlgorithmCreateFunc(a, b)));
      dispatcher.registerCollisionCreateFunc(a, b, planeFuncs.back().get());
    }

  world.setGravity(ToBt(desc.gravity));
  world.getSolverInfo().m_numIterations = desc.solverIterations;
  maxSubSteps = desc.maxSubSteps;
  maxTravelPerSubStep = desc.maxTravelPerSubStep;
  gDeactivationTime = desc.deactivationTime;
  pairs.reserve(64);
  scratchPairs.reserve(64);
  begins.reserve(64);
  ends.reserve(64);
  forces.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& body : bodies) {
    if (body->inWorld) world.removeRigidBody(body->bt.get());
    if (body->collider) body->collider->_body = nullptr;
    if (body->rigidBody) body->rigidBody->_body = nullptr;
  }
}

Body& PhysicsWorld::Impl::BodyOf(SceneObject& object) {
  for (auto& body : bodies)
    if (body->object == &object) return *body;
  auto body = std::make_unique<Body>();
  body->object = &object;
  bodies.push_back(std::move(body));
  return *bodies.back();
}

void PhysicsWorld::Impl::AttachCollider(Collider& collider) {
  Body& body = BodyOf(collider.Object());
  TUMBO_ASSERT(!body.collider || body.collider == &collider,
               "object '" + collider.Object().Name() + "' already has a collider; use one collider per object");
  if (body.collider == &collider) return;
  body.collider = &collider;
  collider._body = &body;
  byColliderId[collider.Id()] = &body;
  if (!body.rigidBody)
    if (auto* rb = collider.Object().GetComponent<RigidBody>()) {
      body.rigidBody = rb;
      rb->_body = &body;
    }
  TUMBO_ASSERT(!body.rigidBody || collider.SupportsDynamicBody(),
               "object '" + collider.Object().Name() + "': a " + std::string(collider.TypeName()) +
                   " can only be static; remove the RigidBody or use a MeshCollider or BoxCollider");
  Rebuild(body);
}

void PhysicsWorld::Impl::AttachRigidBody(RigidBody& rigidBody) {
  Body& body = BodyOf(rigidBody.Object());
  if (body.rigidBody == &rigidBody) return;
  TUMBO_ASSERT(!body.rigidBody, "object '" + rigidBody.Object().Name() + "' already has a RigidBody");
  body.rigidBody = &rigidBody;
  rigidBody._body = &body;
  if (!body.collider)
    if (auto* collider = rigidBody.Object().GetComponent<Collider>()) {
      body.collider = collider;
      collider->_body = &body;
      byColliderId[collider->Id()] = &body;
    }
  TUMBO_ASSERT(!body.collider || body.collider->SupportsDynamicBody(),
               "object '" + rigidBody.Object().Name() + "': a " + std::string(body.collider->TypeName()) +
                   " can only be static; remove the RigidBody or use a MeshCollider or BoxCollider");
  Rebuild(body);
}

void PhysicsWorld::Impl::DetachCollider(Collider& collider) {
  Body* body = collider._body;
  if (!body) return;
  // Partners still in the scene hear that the contact ended; the collider is still whole here.
  const std::uint32_t id = collider.Id();
  for (std::size_t i = 0; i < pairs.size();) {
    const std::uint32_t a = static_cast<std::uint32_t>(pairs[i] >> 32);
    const std::uint32_t b = static_cast<std::uint32_t>(pairs[i] & 0xffffffffu);
    if (a != id && b != id) {
      ++i;
      continue;
    }
    pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
    Collider* other = ColliderById(a == id ? b : a);
    if (other && !other->Object().IsDestroyPending()) Report(*other, collider, false);
  }
  byColliderId.erase(id);
  body->collider = nullptr;
  collider._body = nullptr;
  if (body->rigidBody && !body->object->IsDestroyPending()) {
    Rebuild(*body);
    return;
  }
  RemoveFromWorld(*body);
  if (!body->rigidBody)
    std::erase_if(bodies, [body](const std::unique_ptr<Body>& b) { return b.get() == body; });
}

void PhysicsWorld::Impl::DetachRigidBody(RigidBody& rigidBody) {
  Body* body = rigidBody._body;
  if (!body) return;
  body->rigidBody = nullptr;
  rigidBody._body = nullptr;
  if (body->collider && !body->object->IsDestroyPending()) {
    Rebuild(*body);
    return;
  }
  RemoveFromWorld(*body);
  if (!body->collider)
    std::erase_if(bodies, [body](const std::unique_ptr<Body>& b) { return b.get() == body; });
}

void PhysicsWorld::Impl::Rebuild(Body& body) {
  world.contactsCurrent = false;
  btVector3 linear(0, 0, 0);
  btVector3 angular(0, 0, 0);
  if (body.bt) {
    linear = body.bt->getLinearVelocity();
    angular = body.bt->getAngularVelocity();
    RemoveFromWorld(body);
  }
  const Transform& t = body.object->transform();
  body.syncedPosition = t.Position();
  body.syncedRotation = t.Rotation();
  body.syncedScale = t.LossyScale();

  body.shape = body.collider ? body.collider->CreateShape(body.syncedScale) : nullptr;
  btCollisionShape* shape = body.shape ? body.shape.get() : &emptyShape;
  const float mass = body.rigidBody ? body.rigidBody->Mass() : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    // The solid box around the shape (Bullet's own hull inertia counts the margin twice, which
    // makes a unit die a third too sluggish).
    const btVector3 size = body.collider ? ToBt(body.collider->InertiaBox(body.syncedScale)) : btVector3(1, 1, 1);
    const btVector3 sq = size * size;
    inertia = btVector3(sq.y() + sq.z(), sq.x() + sq.z(), sq.x() + sq.y()) * (mass / 12.0f);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = btTransform(ToBt(body.syncedRotation), ToBt(body.syncedPosition));
  if (body.collider) {
    const ColliderMaterial& m = body.collider->Material();
    info.m_friction = m.friction;
    info.m_restitution = m.restitution;
    info.m_rollingFriction = m.rollingFriction;
  }
  if (body.rigidBody) {
    const RigidBodyDesc& d = body.rigidBody->Desc();
    info.m_linearDamping = d.linearDamping;
    info.m_angularDamping = d.angularDamping;
    info.m_linearSleepingThreshold = d.linearSleepThreshold;
    info.m_angularSleepingThreshold = d.angularSleepThreshold;
  }
  body.bt = std::make_unique<btRigidBody>(info);
  body.bt->setUserPointer(&body);
  body.bt->setUserIndex(body.collider ? static_cast<int>(body.collider->Id()) : -1);
  if (body.rigidBody) {
    body.bt->setLinearVelocity(linear);
    body.bt->setAngularVelocity(angular);
    if (!body.rigidBody->Desc().canSleep) body.bt->setActivationState(DISABLE_DEACTIVATION);
  }
  ApplyTriggerState(body);
  if (body.object->ActiveInHierarchy()) AddToWorld(body);
}

void PhysicsWorld::Impl::ApplyTriggerState(Body& body) {
  world.contactsCurrent = false;
  btRigidBody& bt = *body.bt;
  const bool trigger = body.collider && body.collider->IsTrigger();
  int flags = bt.getCollisionFlags();
  if (trigger) {
    bt.setCollisionFlags(flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A sleeping trigger would not notice bodies it overlaps once it is made solid again.
    bt.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    bt.setCollisionFlags(flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.rigidBody) {
      bt.forceActivationState(body.rigidBody->Desc().canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
      bt.activate(true);
    }
  }
}

void PhysicsWorld::Impl::AddToWorld(Body& body) {
  if (body.inWorld) return;
  world.contactsCurrent = false;
  int group = btBroadphaseProxy::DefaultFilter;
  int mask = btBroadphaseProxy::AllFilter;
  if (body.collider && body.collider->IsTrigger()) {
    // Pairs with nothing: no manifolds, no response, nothing to report.
    group = btBroadphaseProxy::SensorTrigger;
    mask = 0;
  } else if (!body.rigidBody) {
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  } else if (!body.collider) {
    mask = 0;  // a body without a shape only moves
  }
  world.addRigidBody(body.bt.get(), group, mask);
  body.inWorld = true;
  ApplyGravity(body);
}

void PhysicsWorld::Impl::RemoveFromWorld(Body& body) {
  if (!body.inWorld) return;
  world.contactsCurrent = false;
  world.removeRigidBody(body.bt.get());
  body.inWorld = false;
}

void PhysicsWorld::Impl::ApplyGravity(Body& body) {
  if (!body.rigidBody) return;
  btRigidBody& bt = *body.bt;
  // Adding a body to the world overwrites its gravity with the world's, so this runs after every
  // add; the flag keeps a later world gravity change off floating bodies.
  if (body.rigidBody->UseGravity()) {
    bt.setFlags(bt.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    bt.setGravity(ToBt(gravity));
  } else {
    bt.setFlags(bt.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    bt.setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::Teleport(Body& body, glm::vec3 position, glm::quat rotation) {
  world.contactsCurrent = false;
  btTransform t(ToBt(rotation), ToBt(position));
  // Also turns the world-space inertia tensor, which the next solve reads before integration.
  body.bt->setCenterOfMassTransform(t);
  if (body.inWorld) {
    world.updateSingleAabb(body.bt.get());
    // Cached contact points and their warm-start impulses belong to the old pose; kept, they give
    // a body turned in place a kick.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body.bt->getBroadphaseHandle(), &dispatcher);
  }
  if (body.rigidBody) body.bt->activate(true);
  body.syncedPosition = position;
  body.syncedRotation = rotation;
}

void PhysicsWorld::Impl::Sync(Body& body) {
  const Transform& t = body.object->transform();
  const bool active = body.object->ActiveInHierarchy();
  const glm::vec3 scale = t.LossyScale();
  if (scale != body.syncedScale) {
    Rebuild(body);  // new shape; also takes the current pose and activity
    return;
  }
  const glm::vec3 position = t.Position();
  const glm::quat rotation = t.Rotation();
  if (position != body.syncedPosition || rotation != body.syncedRotation) Teleport(body, position, rotation);
  if (active && !body.inWorld) {
    AddToWorld(body);
    if (body.rigidBody) body.bt->activate(true);
  } else if (!active && body.inWorld) {
    RemoveFromWorld(body);
  }
}

bool PhysicsWorld::Impl::AllAsleep() const {
  for (const auto& body : bodies)
    if (body->rigidBody && body->inWorld && body->bt->getActivationState() != ISLAND_SLEEPING) return false;
  return true;
}

void PhysicsWorld::Impl::SyncAll() {
  for (std::size_t i = 0; i < bodies.size(); ++i) Sync(*bodies[i]);
}

bool PhysicsWorld::Impl::WriteBack() {
  bool moved = false;
  for (auto& body : bodies) {
    if (!body->rigidBody || !body->inWorld) continue;
    // A body still moves in the step in which it falls asleep: write that pose too, then stop.
    const bool asleep = body->bt->getActivationState() == ISLAND_SLEEPING;
    if (asleep && body->writtenAsleep) continue;
    body->writtenAsleep = asleep;
    moved = true;
    const btTransform& bt = body->bt->getWorldTransform();
    Transform& t = body->object->transform();
    t.SetPosition(ToGlm(bt.getOrigin()));
    t.SetRotation(ToGlm(bt.getRotation()));
    // What the Transform holds after its own rounding, so the next step sees no change by code.
    body->syncedPosition = t.Position();
    body->syncedRotation = t.Rotation();
  }
  return moved;
}

void PhysicsWorld::Impl::CollectPairs() {
  scratchPairs.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (!detail::HasTouchingPoint(*m)) continue;
    auto* a = static_cast<Body*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<Body*>(m->getBody1()->getUserPointer());
    if (!a || !b || !a->collider || !b->collider) continue;
    if (a->collider->IsTrigger() || b->collider->IsTrigger()) continue;
    scratchPairs.push_back(PairKey(a->collider->Id(), b->collider->Id()));
  }
  std::sort(scratchPairs.begin(), scratchPairs.end());
  scratchPairs.erase(std::unique(scratchPairs.begin(), scratchPairs.end()), scratchPairs.end());
  ends.clear();
  begins.clear();
  std::set_difference(pairs.begin(), pairs.end(), scratchPairs.begin(), scratchPairs.end(), std::back_inserter(ends));
  std::set_difference(scratchPairs.begin(), scratchPairs.end(), pairs.begin(), pairs.end(), std::back_inserter(begins));
  pairs.swap(scratchPairs);
}

namespace {

// Distance between two convex shapes, margins included (negative when they overlap: 0).
float ShapeGap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b, const btTransform& tb) {
  btVoronoiSimplexSolver simplex;
  btGjkPairDetector gjk(static_cast<const btConvexShape*>(&a), static_cast<const btConvexShape*>(&b), &simplex, nullptr);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = ta;
  input.m_transformB = tb;
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  return result.m_hasResult ? std::max(0.0f, result.m_distance) : 0.0f;
}

}  // namespace

int PhysicsWorld::Impl::SubStepsFor(float dt) const {
  if (maxSubSteps <= 1) return 1;
  struct Mover {
    btVector3 min, max, velocity;
    btVector3 centre;  // of the bounding sphere, which no corner leaves however the body turns
    float radius;
    const btCollisionShape* shape;
    const btTransform* pose;
    float spinReach;  // spin times bounding radius: how fast a corner may swing towards anything
    bool dynamic;
  };
  // Enough for a dice table; bodies beyond it are checked against the planes only.
  constexpr int kMaxMovers = 32;
  Mover movers[kMaxMovers];
  int count = 0;
  for (const auto& body : bodies) {
    if (!body->inWorld || !body->collider || body->collider->IsTrigger() || !body->shape) continue;
    const btRigidBody& bt = *body->bt;
    const bool dynamic = body->rigidBody && bt.getInvMass() > 0.0f && bt.isActive();
    if (!dynamic && body->shape->getShapeType() == STATIC_PLANE_PROXYTYPE) continue;
    if (count == kMaxMovers) break;
    Mover& m = movers[count++];
    bt.getAabb(m.min, m.max);
    m.dynamic = dynamic;
    m.velocity = dynamic ? bt.getLinearVelocity() : btVector3(0, 0, 0);
    btVector3 centre;
    btScalar radius;
    body->shape->getBoundingSphere(centre, radius);
    m.centre = bt.getWorldTransform()(centre);
    m.radius = radius;
    m.shape = body->shape.get();
    m.pose = &bt.getWorldTransform();
    m.spinReach = dynamic ? bt.getAngularVelocity().length() * radius : 0.0f;
  }
  // The farthest any body closes a gap to another body it would close within this step, and the
  // farthest it closes on a plane (which looks ahead for it up to kSpeculativeReach per step).
  float needed = 0.0f;
  float neededAtPlanes = 0.0f;
  for (int i = 0; i < count; ++i) {
    const Mover& a = movers[i];
    if (!a.dynamic) continue;
    const btVector3 half = (a.max - a.min) * 0.5f;
    const btVector3 centre = (a.max + a.min) * 0.5f;
    for (const auto& body : bodies) {
      if (!body->inWorld || !body->shape || body->shape->getShapeType() != STATIC_PLANE_PROXYTYPE) continue;
      const auto& plane = static_cast<const btStaticPlaneShape&>(*body->shape);
      const btTransform& t = body->bt->getWorldTransform();
      const btVector3 n = t.getBasis() * plane.getPlaneNormal();
      const btScalar c = plane.getPlaneConstant() + n.dot(t.getOrigin());
      const btScalar reach = std::abs(n.x()) * half.x() + std::abs(n.y()) * half.y() + std::abs(n.z()) * half.z();
      const btScalar gap = n.dot(centre) - c - reach;
      const float closing = (std::max(0.0f, -n.dot(a.velocity)) + a.spinReach) * dt;
      if (closing > gap) neededAtPlanes = std::max(neededAtPlanes, closing);
    }
    for (int j = i + 1; j < count; ++j) {
      const Mover& b = movers[j];
      btScalar gap = 0.0f;
      for (int k = 0; k < 3; ++k) gap = std::max({gap, b.min[k] - a.max[k], a.min[k] - b.max[k]});
      btVector3 towards = (b.max + b.min) * 0.5f - centre;
      const btScalar length = towards.length();
      towards = length > 1e-6f ? towards / length : btVector3(0, 0, 0);
      const float approach = std::max(0.0f, (a.velocity - b.velocity).dot(towards)) * dt;
      // Spinning does not bring the bounding spheres closer: apart by more than they approach,
      // the two cannot touch within the step.
      if ((b.centre - a.centre).length() - a.radius - b.radius > approach) continue;
      const float closing = approach + (a.spinReach + b.spinReach) * dt;
      if (closing <= gap) continue;
      // The boxes are near: the shapes' own distance (far cheaper than a split step) decides.
      if (a.shape->isConvex() && b.shape->isConvex() && closing <= ShapeGap(*a.shape, *a.pose, *b.shape, *b.pose)) continue;
      needed = std::max(needed, closing);
    }
  }
  const int steps = static_cast<int>(
      std::max(std::ceil(needed / maxTravelPerSubStep), std::ceil(neededAtPlanes / detail::kSpeculativeReach)));
  return std::clamp(steps, 1, maxSubSteps);
}

int PhysicsWorld::Impl::SubStepEnds(float dt, float* ends) const {
  const int even = SubStepsFor(dt);
  int count = 0;
  for (int i = 1; i < even; ++i) ends[count++] = dt * static_cast<float>(i) / static_cast<float>(even);
  if (maxSubSteps > 1) {
    // Where bodies meet planes within the step, earliest first. A cut just before another one is
    // left out: the body arrives there almost at full speed anyway.
    float impacts[kMostSubSteps];
    int found = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const float t = detail::ImpactTime(*dispatcher.getManifoldByIndexInternal(i));
      if (!(t < kLatestCut * dt)) continue;
      if (found < kMostSubSteps) {
        impacts[found++] = t;
      } else {
        float* latest = std::max_element(impacts, impacts + found);
        if (t < *latest) *latest = t;
      }
    }
    std::sort(impacts, impacts + found);
    for (int i = 0; i < found && count < maxSubSteps - 1; ++i) {
      bool near = false;
      for (int k = 0; k < count; ++k) near = near || (ends[k] >= impacts[i] && ends[k] - impacts[i] < kCutSlack * dt);
      if (!near) ends[count++] = impacts[i];
    }
    std::sort(ends, ends + count);
  }
  ends[count++] = dt;
  return count;
}

Collider* PhysicsWorld::Impl::ColliderById(std::uint32_t id) const {
  auto it = byColliderId.find(id);
  return it == byColliderId.end() ? nullptr : it->second->collider;
}

void PhysicsWorld::Impl::DeliverReports() {
  reporting = true;
  for (int pass = 0; pass < 2; ++pass) {
    const bool begin = pass == 1;
    const std::vector<std::uint64_t>& list = begin ? begins : ends;
    for (std::uint64_t key : list) {
      // Looked up per report: an earlier report may have destroyed a collider.
      Collider* a = ColliderById(static_cast<std::uint32_t>(key >> 32));
      Collider* b = ColliderById(static_cast<std::uint32_t>(key & 0xffffffffu));
      if (!a || !b) continue;
      Report(*a, *b, begin);
      if ((a = ColliderById(static_cast<std::uint32_t>(key >> 32))) &&
          (b = ColliderById(static_cast<std::uint32_t>(key & 0xffffffffu))))
        Report(*b, *a, begin);
    }
  }
  reporting = false;
}

// ---- PhysicsWorld -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsWorldDesc& desc) {
  TUMBO_ASSERT(Finite(desc.gravity), "PhysicsWorldDesc.gravity must be finite");
  TUMBO_ASSERT(std::isfinite(desc.deactivationTime) && desc.deactivationTime >= 0.0f,
               "PhysicsWorldDesc.deactivationTime must be >= 0 seconds");
  TUMBO_ASSERT(desc.solverIterations >= 1, "PhysicsWorldDesc.solverIterations must be at least 1");
  TUMBO_ASSERT(desc.maxSubSteps >= 1 && desc.maxSubSteps <= Impl::kMostSubSteps,
               "PhysicsWorldDesc.maxSubSteps must be 1 (no sub-steps) to " + std::to_string(Impl::kMostSubSteps));
  TUMBO_ASSERT(std::isfinite(desc.maxTravelPerSubStep) && desc.maxTravelPerSubStep > 0.0f,
               "PhysicsWorldDesc.maxTravelPerSubStep must be > 0 world units");
  _impl = std::make_unique<Impl>(desc);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
  PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
  TUMBO_ASSERT(world, "the scene has no PhysicsWorld; add one with Scene::AddSystem before creating colliders or rigid bodies");
  return *world;
}

void PhysicsWorld::PhysicsStep(float dt) {
  TUMBO_ASSERT(!_impl->reporting, "the physics world cannot step from inside a contact report; step after it returns");
  TUMBO_ASSERT(std::isfinite(dt) && dt > 0.0f, "PhysicsWorld::PhysicsStep needs a step length > 0 seconds");
  Impl& impl = *_impl;
  impl.SyncAll();
  // With every body asleep and nothing moved by code since the last step, a Bullet step would
  // change nothing (sleeping bodies do not collide with each other or with static ones): the
  // dice resting while a roll plays back cost only this test.
  if (impl.world.contactsCurrent && impl.AllAsleep()) {
    ++impl.steps;
    _impl->CollectPairs();
    if (!_impl->begins.empty() || !_impl->ends.empty()) _impl->DeliverReports();
    return;
  }
  float ends[Impl::kMostSubSteps];
  const int subSteps = impl.SubStepEnds(dt, ends);
  if (subSteps == 1) {
    impl.world.stepSimulation(dt, 0, dt);
  } else {
    // Bullet clears the forces added by code after each of its steps: hand them to every sub-step.
    impl.forces.clear();
    for (auto& body : impl.bodies)
      if (body->rigidBody && body->inWorld)
        impl.forces.push_back({body->bt.get(), body->bt->getTotalForce(), body->bt->getTotalTorque()});
    float from = 0.0f;
    for (int i = 0; i < subSteps; ++i) {
      if (i > 0)
        for (const Impl::Forces& f : impl.forces) {
          f.body->applyCentralForce(f.force);
          f.body->applyTorque(f.torque);
        }
      const float h = ends[i] - from;
      from = ends[i];
      impl.world.stepSimulation(h, 0, h);
    }
  }
  // Contacts of the poses just reached; the next step starts from them. They look ahead over a
  // whole step: the next one may not be split.
  impl.world.getDispatchInfo().m_timeStep = dt;
  impl.world.performDiscreteCollisionDetection();
  impl.world.contactsCurrent = true;
  ++impl.steps;
  // Bodies in motion are something to see: frames keep coming until they sleep.
  if (impl.WriteBack() && OwnerScene()) FrameRequests::Of(*OwnerScene()).RequestFrames(2.0f * dt);
  _impl->CollectPairs();
  if (!_impl->begins.empty() || !_impl->ends.empty()) _impl->DeliverReports();
}

void PhysicsWorld::SyncTransforms() { _impl->SyncAll(); }

void PhysicsWorld::ForgetContacts(const Collider& collider) {
  const std::uint32_t id = collider.Id();
  std::erase_if(_impl->pairs, [id](std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32) == id || static_cast<std::uint32_t>(key & 0xffffffffu) == id;
  });
}

void PhysicsWorld::Reset() {
  Impl& impl = *_impl;
  impl.SyncAll();
  // Take every body out, rebuild the broadphase trees from nothing and put the bodies back in
  // creation order: Bullet then holds what a new world with the same bodies would hold.
  for (auto& body : impl.bodies) impl.RemoveFromWorld(*body);
  impl.broadphase.resetPool(&impl.dispatcher);
  impl.solver.reset();
  impl.world.contactsCurrent = false;
  for (auto& body : impl.bodies) {
    body->bt->clearForces();
    body->bt->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body->bt->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    if (body->object->ActiveInHierarchy()) impl.AddToWorld(*body);
  }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance) {
  TUMBO_ASSERT(Finite(origin) && Finite(direction) && glm::length(direction) > 0.0f,
               "PhysicsWorld::Raycast needs a finite origin and a non-zero direction");
  TUMBO_ASSERT(maxDistance > 0.0f, "PhysicsWorld::Raycast needs maxDistance > 0");
  _impl->SyncAll();
  const glm::vec3 to = origin + glm::normalize(direction) * maxDistance;
  RaycastCallback callback(ToBt(origin), ToBt(to));
  _impl->world.rayTest(ToBt(origin), ToBt(to), callback);
  if (!callback.hasHit()) return std::nullopt;
  auto* body = static_cast<Body*>(callback.m_collisionObject->getUserPointer());
  RaycastHit hit;
  hit.collider = body->collider;
  hit.point = ToGlm(callback.m_hitPointWorld);
  hit.normal = ToGlm(callback.m_hitNormalWorld);
  hit.distance = callback.m_closestHitFraction * maxDistance;
  return hit;
}

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
  return std::binary_search(_impl->pairs.begin(), _impl->pairs.end(), PairKey(a.Id(), b.Id()));
}

std::size_t PhysicsWorld::ContactPairCount() const { return _impl->pairs.size(); }
std::uint64_t PhysicsWorld::StepCount() const { return _impl->steps; }
glm::vec3 PhysicsWorld::Gravity() const { return _impl->gravity; }
bool PhysicsWorld::InContactReports() const { return _impl->reporting; }

}  // namespace tumbo
