#pragma once
// Base of every behaviour attached to a scene object.
//
// Lifecycle, in this order (each rule has a test in tests/platform/host):
//  1. OnCreated      once, right after the object's subtree is built (scene assembly or template
//                    instantiation) or, for a component added to a live object, at once. All
//                    components of one build are constructed before the first OnCreated runs, in
//                    hierarchy order (parent before child, components in the order added), so
//                    OnCreated may look up any object of the build by name. Runs whether or not
//                    the object is active.
//  2. OnFirstActive  once, at the start of the first frame (or the first physics step, whichever
//                    comes first) in which the object is active in the hierarchy and the component
//                    is enabled. A component created during a frame gets it in the next frame.
//  3. OnFixedUpdate  every automatic physics step (0.02 s) after the physics world stepped and its
//                    contact reports went out; only while active and enabled, and after
//                    OnFirstActive.
//  4. OnUpdate       every frame after the physics steps; only while active and enabled, and after
//                    OnFirstActive.
//  5. OnDestroyed    once, at the end of the frame in which the object (or an ancestor) was
//                    destroyed; children before parents. Nothing else is called afterwards: the
//                    subscriptions made with Event::Subscribe(*this, ...) end right after it.
// Contact reports (OnContactBegin / OnContactEnd) reach the component whenever its object's
// collider touches another, also while the component is disabled and during manual steps.

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Event.h"

namespace tumbo {

class Collider;
class Scene;
class SceneObject;
class Transform;

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  /// The update switch: off stops OnUpdate and OnFixedUpdate (not contact reports).
  [[nodiscard]] bool IsEnabled() const { return _enabled; }
  void SetEnabled(bool enabled) { _enabled = enabled; }

  [[nodiscard]] SceneObject& Object() const { return *_object; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] Scene& GetScene() const;
  /// Active in the hierarchy and enabled.
  [[nodiscard]] bool IsActiveAndEnabled() const;
  /// Short readable class name for logs and errors ("PhysicsDie"), set by AddComponent.
  [[nodiscard]] std::string_view TypeName() const { return _typeName; }

  virtual void OnCreated() {}
  virtual void OnFirstActive() {}
  virtual void OnUpdate(float /*dt*/) {}
  virtual void OnFixedUpdate(float /*dt*/) {}
  virtual void OnDestroyed() {}
  /// `self` is this object's collider, `other` the one it started or stopped touching.
  virtual void OnContactBegin(Collider& /*self*/, Collider& /*other*/) {}
  virtual void OnContactEnd(Collider& /*self*/, Collider& /*other*/) {}

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  friend class Scene;
  friend void OwnSubscription(Component& owner, Subscription subscription);
  SceneObject* _object = nullptr;
  std::vector<Subscription> _subscriptions;
  std::string _typeName;
  bool _enabled = true;
  bool _created = false;
  bool _started = false;
  bool _destroyed = false;
};

}  // namespace tumbo
