#pragma once
// Convex-against-plane contacts that build a whole manifold at once, paid for only near the plane.
//
// Bullet's multipoint plane algorithm re-tests a few slightly turned copies of the convex shape
// whenever the pair's manifold holds fewer than three points, also when the shape is far from
// the plane, and planes pair with every body. This wrapper skips the test (emptying the
// manifold) while the shape's bounding box lies beyond the contact distance, and otherwise hands
// over to Bullet's algorithm.

#include <btBulletCollisionCommon.h>

namespace tumbo::detail {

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
