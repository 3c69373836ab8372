#pragma once
// The scene: the tree of objects, the frame loop and the systems the platform plugs in.
//
// One frame (Tick):
//  1. systems' BeforeFrame (input),
//  2. OnFirstActive of components that became active,
//  3. fixed steps of 0.02 s from an accumulator: each runs the systems' PhysicsStep (the physics
//     world steps and reports contacts; skipped while automatic stepping is off), then the
//     components' OnFixedUpdate,
//  4. OnFirstActive again (for objects activated by the steps), then the components' OnUpdate,
//  5. systems' AfterFrame (tweens, main-thread queues),
//  6. deferred destroys.
// Rendering is done by the caller after Tick.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/SceneObject.h"

namespace tumbo {

class Scene;

/// A platform service driven by the frame loop (physics world, input, tweens, ...).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void BeforeFrame(float /*dt*/) {}
  /// One physics step of `dt` seconds, contact reports included. Also called by manual steps.
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void AfterFrame(float /*dt*/) {}
  /// The scene the system was added to; nullptr before (a system used on its own in a test).
  [[nodiscard]] Scene* OwnerScene() const { return _owner; }

 private:
  friend class Scene;
  Scene* _owner = nullptr;
};

/// Builds an object subtree under `root` (what a prefab is). Components added here get their
/// OnCreated once the whole subtree is built.
using Template = std::function<void(SceneObject& root)>;

class Scene {
 public:
  static constexpr float kFixedStep = 0.02f;
  /// More fixed steps than this per frame are dropped (a long stall does not snowball).
  static constexpr int kMaxStepsPerFrame = 8;

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The invisible root; top-level objects are its children.
  [[nodiscard]] SceneObject& Root() { return *_root; }

  /// An empty, active object under `parent` (the root when nullptr). Components added to it later
  /// are created at once.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Builds a subtree with `build`, then runs OnCreated of all its components in hierarchy order.
  SceneObject& Instantiate(const Template& build, std::string name, SceneObject* parent = nullptr);
  /// Marks the object and its subtree for destruction at the end of the frame.
  void Destroy(SceneObject& object);
  /// Runs the deferred destroys now (end of frame does this; tests and shutdown call it). Never
  /// from inside a frame.
  void ProcessDestroyed();

  /// First object in hierarchy order with that name, active or not; nullptr when there is none.
  [[nodiscard]] SceneObject* Find(std::string_view name) const;
  /// Like Find, but asserts that the object exists.
  [[nodiscard]] SceneObject& Require(std::string_view name) const;
  /// The component T on the object with that name, asserting both exist.
  template <class T>
  [[nodiscard]] T& RequireComponent(std::string_view objectName) const {
    return Require(objectName).RequireComponent<T>();
  }
  template <class T>
  [[nodiscard]] T* FindComponent(std::string_view objectName) const {
    SceneObject* o = Find(objectName);
    return o ? o->GetComponent<T>() : nullptr;
  }

  /// One frame of `dt` seconds (see the order above).
  void Tick(float dt);
  /// Advances only the physics world and its contact reports by one step (no component calls).
  void StepPhysics(float dt = kFixedStep);
  /// Automatic stepping of the physics world during Tick; on by default.
  void SetAutoSimulation(bool on) { _autoSimulation = on; }
  [[nodiscard]] bool AutoSimulation() const { return _autoSimulation; }

  /// Seconds since the scene started, advanced at the start of each frame.
  [[nodiscard]] double Time() const { return _time; }
  [[nodiscard]] float DeltaTime() const { return _deltaTime; }
  [[nodiscard]] std::uint64_t FrameCount() const { return _frameCount; }
  [[nodiscard]] bool InFrame() const { return _inFrame; }

  /// Registers a system; systems are called in the order added and outlive every object. Every
  /// scene starts with its FrameRequests.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    static_cast<SceneSystem&>(ref)._owner = this;
    _systems.push_back(std::move(system));
    return ref;
  }
  template <class T>
  [[nodiscard]] T* GetSystem() const {
    for (auto& s : _systems)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

 private:
  friend class SceneObject;
  void OnComponentAttached(Component& c);
  void RunStartPass();
  void CollectActive(SceneObject& o);
  void BeginBuild() { ++_buildDepth; }
  void EndBuild();
  void CallDestroyed(SceneObject& o);
  void FreeDestroyed();

  std::vector<std::unique_ptr<SceneSystem>> _systems;
  std::unique_ptr<SceneObject> _root;
  std::vector<Component*> _walk;           // reused each pass: no allocation per frame
  std::vector<Component*> _pendingCreated;  // components of the build in progress
  std::vector<SceneObject*> _destroyQueue;
  int _buildDepth = 0;
  bool _autoSimulation = true;
  bool _inFrame = false;
  double _accumulator = 0.0;
  double _time = 0.0;
  float _deltaTime = 0.0f;
  std::uint64_t _frameCount = 0;
};

}  // namespace tumbo
