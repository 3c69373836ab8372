#include "platform/physics/detail/NearPlaneCollision.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace tumbo::detail {

namespace {

// Farther than this from the plane, nothing can touch it this step (Bullet keeps contact points
// up to its breaking threshold of 0.02; the rest is slack).
constexpr btScalar kNear = 0.1f;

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
    if (normal.dot(centre) - reach - offset > kNear) {
      if (_manifold) _manifold->clearManifold();
      return;
    }
    _inner->processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
  }

  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& dispatchInfo,
                                 btManifoldResult* resultOut) override {
    return _inner->calculateTimeOfImpact(body0, body1, dispatchInfo, resultOut);
  }

  void getAllContactManifolds(btManifoldArray& manifoldArray) override { _inner->getAllContactManifolds(manifoldArray); }

 private:
  btCollisionAlgorithm* _inner;
  btPersistentManifold* _manifold = nullptr;
};

}  // namespace

btCollisionAlgorithm* NearPlaneCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                    const btCollisionObjectWrapper* body0Wrap,
                                                                    const btCollisionObjectWrapper* body1Wrap) {
  btCollisionAlgorithm* inner = _inner->CreateCollisionAlgorithm(ci, body0Wrap, body1Wrap);
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(NearPlaneAlgorithm));
  return new (mem) NearPlaneAlgorithm(ci, inner);
}

}  // namespace tumbo::detail
