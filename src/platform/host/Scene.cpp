/*
 * Owns the object tree and the systems, and drives both through each frame. Components attached
 * during a build wait in a list until the outermost build ends; others are created at once. Tick
 * walks a flat list of the active components, which every start pass refills. Destroying only
 * marks and queues objects, and they are freed after the systems' last hook, so the raw pointers
 * in that list stay valid while a frame uses them.
 */
#include "platform/host/Scene.h"

#include <algorithm>

#include "platform/host/FrameRequests.h"

namespace tumbo {

Scene::Scene() : _root(new SceneObject(*this, "")) {
  SetMainThread();
  // First, so systems may ask for frames from any of their hooks without adding a system while
  // the scene walks them.
  AddSystem(std::make_unique<FrameRequests>(*this));
}

Scene::~Scene() {
  // Every OnDestroyed runs while all objects still exist, so a component may unsubscribe from a
  // collaborator that is being torn down with it. Systems go last: colliders leave the world first.
  CallDestroyed(*_root);
  _root.reset();
  _systems.clear();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  TUMBO_ASSERT_MAIN_THREAD();
  if (!parent) parent = _root.get();
  TUMBO_ASSERT(!parent->_destroyPending, "cannot create '" + name + "' under '" + parent->_name +
                                             "': that object is being destroyed; choose a parent that stays");
  auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
  object->_parent = parent;
  SceneObject& ref = *object;
  parent->_children.push_back(std::move(object));
  return ref;
}

SceneObject& Scene::Instantiate(const Template& build, std::string name, SceneObject* parent) {
  BeginBuild();
  SceneObject& root = CreateObject(std::move(name), parent);
  build(root);
  EndBuild();
  return root;
}

void Scene::OnComponentAttached(Component& c) {
  if (_buildDepth > 0) {
    _pendingCreated.push_back(&c);
    return;
  }
  c._created = true;
  c.OnCreated();
}

void Scene::EndBuild() {
  TUMBO_ASSERT(_buildDepth > 0, "EndBuild without BeginBuild");
  // A template may instantiate others: inner builds only lower the depth, and the outermost one
  // creates everything.
  if (--_buildDepth > 0) return;
  // Hierarchy order: sort the build's components by their position in the tree.
  std::vector<Component*> pending;
  // Taken out first, so an OnCreated that starts a build of its own fills an empty list.
  pending.swap(_pendingCreated);
  std::vector<Component*> ordered;
  ordered.reserve(pending.size());
  std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
    for (auto& c : o._components)
      if (std::find(pending.begin(), pending.end(), c.get()) != pending.end()) ordered.push_back(c.get());
    for (auto& child : o._children) visit(*child);
  };
  visit(*_root);
  for (Component* c : ordered) {
    if (c->_created || c->_destroyed) continue;
    c->_created = true;
    c->OnCreated();
  }
}

void Scene::Destroy(SceneObject& object) {
  TUMBO_ASSERT_MAIN_THREAD();
  TUMBO_ASSERT(&object != _root.get(), "the scene root cannot be destroyed");
  if (object._destroyPending) return;
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o._destroyPending = true;
    for (auto& child : o._children) mark(*child);
  };
  mark(object);
  // Only the top of the subtree is queued; its descendants are freed with it through their owning
  // parents.
  _destroyQueue.push_back(&object);
}

// Children come before their parent's components. The flag is set before the call, so a second
// visit skips the component, and one whose OnCreated never ran gets no OnDestroyed but still loses
// its subscriptions.
void Scene::CallDestroyed(SceneObject& o) {
  for (auto& child : o._children) CallDestroyed(*child);
  for (auto& c : o._components) {
    if (c->_destroyed) continue;
    c->_destroyed = true;
    if (c->_created) c->OnDestroyed();
    c->_subscriptions.clear();
  }
}

void Scene::ProcessDestroyed() {
  TUMBO_ASSERT(!_inFrame,
               "Scene::ProcessDestroyed called during a frame: the objects it frees may still be walked; "
               "call Destroy and let the frame free them at its end");
  FreeDestroyed();
}

void Scene::FreeDestroyed() {
  // OnDestroyed may destroy more objects, which form the next batch. If it destroys the parent of
  // an object in this batch, that object is dropped from the batch below and freed with its parent
  // in the next one.
  while (!_destroyQueue.empty()) {
    std::vector<SceneObject*> batch;
    batch.swap(_destroyQueue);
    for (SceneObject* o : batch) CallDestroyed(*o);
    // A descendant of another destroyed object goes with that object.
    std::erase_if(batch, [](SceneObject* o) { return o->_parent->_destroyPending; });
    for (SceneObject* o : batch) {
      auto& siblings = o->_parent->_children;
      siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [o](auto& c) { return c.get() == o; }),
                     siblings.end());
    }
  }
}

SceneObject* Scene::Find(std::string_view name) const {
  return _root->FindDescendant(name);
}

SceneObject& Scene::Require(std::string_view name) const {
  SceneObject* o = Find(name);
  TUMBO_ASSERT(o, "no scene object named '" + std::string(name) + "'");
  return *o;
}

void Scene::CollectActive(SceneObject& o) {
  if (!o._activeSelf || o._destroyPending) return;
  for (auto& c : o._components) _walk.push_back(c.get());
  for (auto& child : o._children) CollectActive(*child);
}

// Also leaves the fresh list in _walk for the update loops in Tick. The conditions are tested
// again for each component because an earlier callback may have disabled or deactivated it.
void Scene::RunStartPass() {
  _walk.clear();
  CollectActive(*_root);
  for (std::size_t i = 0; i < _walk.size(); ++i) {
    Component* c = _walk[i];
    if (c->_created && !c->_started && !c->_destroyed && c->_enabled && c->_object->ActiveInHierarchy()) {
      c->_started = true;
      c->OnFirstActive();
    }
  }
}

void Scene::Tick(float dt) {
  TUMBO_ASSERT_MAIN_THREAD();
  TUMBO_ASSERT(!_inFrame, "Scene::Tick called from inside a frame");
  _inFrame = true;
  _deltaTime = dt;
  _time += dt;
  ++_frameCount;

  for (auto& s : _systems) s->BeforeFrame(dt);
  RunStartPass();

  _accumulator += dt;
  int steps = 0;
  // With dt 0.05 from an empty accumulator, two steps run and about 0.01 s carries over. The
  // tolerance stops rounding from pushing a due step into the next frame.
  while (_accumulator >= kFixedStep - 1e-6) {
    _accumulator -= kFixedStep;
    if (++steps > kMaxStepsPerFrame) {
      // A 0.5 s frame runs 8 steps (0.16 s), and the ninth turn discards the rest of the time.
      _accumulator = 0.0;
      break;
    }
    if (_autoSimulation)
      for (auto& s : _systems) s->PhysicsStep(kFixedStep);
    // Runs after the physics step, so objects its contacts activated get OnFirstActive and then
    // OnFixedUpdate in this same step.
    RunStartPass();
    for (std::size_t i = 0; i < _walk.size(); ++i) {
      Component* c = _walk[i];
      if (c->_started && c->_enabled && !c->_destroyed && c->_object->ActiveInHierarchy()) c->OnFixedUpdate(kFixedStep);
    }
  }

  RunStartPass();
  for (std::size_t i = 0; i < _walk.size(); ++i) {
    Component* c = _walk[i];
    if (c->_started && c->_enabled && !c->_destroyed && c->_object->ActiveInHierarchy()) c->OnUpdate(dt);
  }

  // Before the frees, so objects that tweens or queued work destroy here are gone by the end of
  // this frame.
  for (auto& s : _systems) s->AfterFrame(dt);
  FreeDestroyed();
  _inFrame = false;
}

// Leaves scene time, the frame count and the accumulator alone, so the next Tick still runs all
// its own steps.
void Scene::StepPhysics(float dt) {
  TUMBO_ASSERT_MAIN_THREAD();
  for (auto& s : _systems) s->PhysicsStep(dt);
}

}  // namespace tumbo
