#include "platform/physics/detail/NearPlaneCollision.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btPolyhedralConvexShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace tumbo::detail {

namespace {

// Points farther than this are ahead of the plane, not touching it. A look-ahead manifold's
// threshold is raised; Bullet's own contact distance is at most gContactBreakingThreshold.
btScalar TouchingDistance(const btPersistentManifold& manifold) {
  return std::min(manifold.getContactBreakingThreshold(), gContactBreakingThreshold);
}

// Farther than this from the plane, nothing can touch it this step (Bullet keeps contact points
// up to its breaking threshold of 0.02; the rest is slack).
constexpr btScalar kNear = 0.1f;
// Corners of one speculative manifold (Bullet's manifolds hold four points).
constexpr int kCorners = 4;
// Shapes with more corners than this are left to Bullet's algorithm.
constexpr int kMostCorners = 64;

class NearPlaneAlgorithm final : public btCollisionAlgorithm {
 public:
  NearPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionAlgorithm* inner)
      : btCollisionAlgorithm(ci), _inner(inner) {
    // Pairs are made during steps, which must not allocate: the array lives on the stack.
    btPersistentManifold* buffer[4];
    btManifoldArray manifolds;
    manifolds.initializeFromBuffer(buffer, 0, 4);
    _inner->getAllContactManifolds(manifolds);
    _manifold = manifolds.size() > 0 ? manifolds[0] : nullptr;
    if (_manifold) _contactDistance = _manifold->getContactBreakingThreshold();
  }
  ~NearPlaneAlgorithm() override {
    _inner->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(_inner);
  }

  void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override {
    const bool planeFirst = body0Wrap->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE;
    const btCollisionObjectWrapper* planeWrap = planeFirst ? body0Wrap : body1Wrap;
    const btCollisionObjectWrapper* convexWrap = planeFirst ? body1Wrap : body0Wrap;
    const auto* plane = static_cast<const btStaticPlaneShape*>(planeWrap->getCollisionShape());
    const btTransform& pt = planeWrap->getWorldTransform();
    const btVector3 normal = pt.getBasis() * plane->getPlaneNormal();
    const btScalar offset = plane->getPlaneConstant() + normal.dot(pt.getOrigin());
    btVector3 lo, hi;
    convexWrap->getCollisionShape()->getAabb(convexWrap->getWorldTransform(), lo, hi);
    const btVector3 centre = (lo + hi) * btScalar(0.5);
    const btVector3 half = (hi - lo) * btScalar(0.5);
    const btScalar reach = half.dot(normal.absolute());
    const btScalar gap = normal.dot(centre) - reach - offset;
    const btScalar ahead =
        std::min(kSpeculativeReach, ClosingSpeed(*convexWrap->getCollisionObject(), normal) * dispatchInfo.m_timeStep);
    if (gap > std::max(kNear, _contactDistance + ahead)) {
      if (_manifold) _manifold->clearManifold();
      return;
    }
    if (_manifold && ahead > _contactDistance && convexWrap->getCollisionShape()->isPolyhedral() &&
        Speculate(*convexWrap, normal, offset, _contactDistance + ahead, resultOut))
      return;
    if (_manifold) _manifold->setContactBreakingThreshold(_contactDistance);
    _inner->processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
  }

  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& dispatchInfo,
                                 btManifoldResult* resultOut) override {
    return _inner->calculateTimeOfImpact(body0, body1, dispatchInfo, resultOut);
  }

  void getAllContactManifolds(btManifoldArray& manifoldArray) override { _inner->getAllContactManifolds(manifoldArray); }

 private:
  // The corners of the shape within `distance` of the plane, nearest first, as the pair's
  // contacts. False (nothing done) for a shape with too many corners.
  bool Speculate(const btCollisionObjectWrapper& convexWrap, const btVector3& normal, btScalar offset, btScalar distance,
                 btManifoldResult* resultOut) {
    const auto& shape = *static_cast<const btPolyhedralConvexShape*>(convexWrap.getCollisionShape());
    const int count = shape.getNumVertices();
    if (count > kMostCorners) return false;
    // A hull's points lie inside its margin; a box's corners already include it.
    const btScalar margin = shape.getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE ? shape.getMargin() : btScalar(0);
    const btTransform& t = convexWrap.getWorldTransform();
    struct Corner {
      btScalar depth;
      btVector3 onPlane;
    };
    Corner nearest[kCorners];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      btVector3 v;
      shape.getVertex(i, v);
      const btVector3 w = t(v);
      const btScalar depth = normal.dot(w) - offset - margin;
      if (depth > distance) continue;
      int at = kept < kCorners ? kept++ : kCorners;
      if (at == kCorners && depth >= nearest[kCorners - 1].depth) continue;
      if (at == kCorners) at = kCorners - 1;
      while (at > 0 && nearest[at - 1].depth > depth) {
        nearest[at] = nearest[at - 1];
        --at;
      }
      nearest[at] = {depth, w - normal * (margin + depth)};
    }
    _manifold->setContactBreakingThreshold(distance);
    resultOut->setPersistentManifold(_manifold);
    for (int i = 0; i < kept; ++i) resultOut->addContactPoint(normal, nearest[i].onPlane, nearest[i].depth);
    if (_manifold->getNumContacts() > 0) resultOut->refreshContactPoints();
    NoBounceAhead();
    return true;
  }

  // The solver turns a contact point d ahead into "close at most d in this step", with the
  // restitution of its approach speed on top, which would bounce the body off before it arrives.
  // Points ahead bounce nothing: a corner that would pass the plane in this step stops at it (and
  // bounces in the next step, from its contact there); the step is cut where such a corner meets
  // the plane (see ImpactTime), so it arrives at full speed and bounces as it should.
  void NoBounceAhead() {
    const btScalar touching = TouchingDistance(*_manifold);
    for (int i = 0; i < _manifold->getNumContacts(); ++i) {
      btManifoldPoint& p = _manifold->getContactPoint(i);
      if (p.getDistance() > touching) p.m_combinedRestitution = 0;
    }
  }

  btCollisionAlgorithm* _inner;
  btPersistentManifold* _manifold = nullptr;
  // The pair's own contact distance (the manifold's breaking threshold as Bullet made it).
  btScalar _contactDistance = 0.02f;
};

}  // namespace

btScalar ClosingSpeed(const btCollisionObject& body, const btVector3& normal) {
  const btRigidBody* rigid = btRigidBody::upcast(&body);
  if (!rigid || rigid->getInvMass() == btScalar(0)) return 0;
  btVector3 centre;
  btScalar radius;
  rigid->getCollisionShape()->getBoundingSphere(centre, radius);
  return std::max(btScalar(0), -normal.dot(rigid->getLinearVelocity())) + rigid->getAngularVelocity().length() * radius;
}

btScalar ImpactTime(const btPersistentManifold& manifold) {
  btScalar earliest = BT_LARGE_FLOAT;
  const btCollisionObject* a = manifold.getBody0();
  const btCollisionObject* b = manifold.getBody1();
  const bool planeB = b->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE;
  if (planeB == (a->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE)) return earliest;
  const btRigidBody* body = btRigidBody::upcast(planeB ? a : b);
  if (!body || body->getInvMass() == btScalar(0) || !body->isActive()) return earliest;
  const btScalar touching = TouchingDistance(manifold);
  for (int i = 0; i < manifold.getNumContacts(); ++i) {
    const btManifoldPoint& p = manifold.getContactPoint(i);
    const btScalar d = p.getDistance();
    if (d <= touching) continue;
    // The normal points from the plane (B) to the body (A), or the other way when swapped.
    const btVector3 normal = planeB ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
    const btVector3& at = planeB ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
    const btScalar closing = -normal.dot(body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition()));
    if (closing > btScalar(0)) earliest = std::min(earliest, d / closing);
  }
  return earliest;
}

bool HasTouchingPoint(const btPersistentManifold& manifold) {
  const btScalar touching = TouchingDistance(manifold);
  for (int i = 0; i < manifold.getNumContacts(); ++i)
    if (manifold.getContactPoint(i).getDistance() <= touching) return true;
  return false;
}

btCollisionAlgorithm* NearPlaneCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                    const btCollisionObjectWrapper* body0Wrap,
                                                                    const btCollisionObjectWrapper* body1Wrap) {
  btCollisionAlgorithm* inner = _inner->CreateCollisionAlgorithm(ci, body0Wrap, body1Wrap);
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(NearPlaneAlgorithm));
  return new (mem) NearPlaneAlgorithm(ci, inner);
}

}  // namespace tumbo::detail
