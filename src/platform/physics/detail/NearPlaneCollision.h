#pragma once
// Convex-against-plane contacts that build a whole manifold at once, paid for only near the plane,
// and that look ahead for a fast body.
//
// Bullet's multipoint plane algorithm re-tests a few slightly turned copies of the convex shape
// whenever the pair's manifold holds fewer than three points, also when the shape is far from
// the plane, and planes pair with every body. This wrapper skips the test (emptying the
// manifold) while the shape's bounding box lies beyond the contact distance, and otherwise hands
// over to Bullet's algorithm.
//
// A polyhedral body that closes on the plane faster than the contact distance per step gets
// speculative contacts instead: its corners (grown by the shape's margin) that could reach the
// plane within the step, up to four, each at its real, positive distance. The solver lets such a
// corner close exactly that gap in the step and no more, so a fast body stops at the plane
// instead of sinking into it. The world cuts a step where such a corner meets the plane, so the
// body bounces at full speed from there (PhysicsWorld::PhysicsStep).

#include <btBulletCollisionCommon.h>

namespace tumbo::detail {

/// Farthest a body's corner is looked ahead for in one step (world units). A step in which a
/// body would close on a plane by more is split (see PhysicsWorld::Impl::SubStepsFor). Kept below
/// half the distance between two corners of a unit die, so Bullet's matching of new contact points
/// to cached ones never takes one corner for another.
constexpr btScalar kSpeculativeReach = 0.4f;

/// How fast any point of `body` can close on a plane with outward normal `normal`: the body's
/// speed towards it plus its spin times the shape's bounding radius.
[[nodiscard]] btScalar ClosingSpeed(const btCollisionObject& body, const btVector3& normal);

/// Seconds until the first look-ahead contact of a body and a plane meets the plane at the
/// speeds of now (BT_LARGE_FLOAT when none closes, or the manifold is not of a body and a plane).
[[nodiscard]] btScalar ImpactTime(const btPersistentManifold& manifold);

/// Whether a pair's persistent manifold holds a point within the contact distance (speculative
/// points farther away do not count as touching).
[[nodiscard]] bool HasTouchingPoint(const btPersistentManifold& manifold);

class NearPlaneCreateFunc final : public btCollisionAlgorithmCreateFunc {
 public:
  /// `inner` makes Bullet's (multipoint) convex-plane algorithm for the same pair of shape types.
  explicit NearPlaneCreateFunc(btCollisionAlgorithmCreateFunc* inner) : _inner(inner) {}
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0Wrap,
                                                 const btCollisionObjectWrapper* body1Wrap) override;

 private:
  btCollisionAlgorithmCreateFunc* _inner;
};

}  // namespace tumbo::detail
