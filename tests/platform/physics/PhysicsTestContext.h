#pragma once
// A small physics scene for tests: a scene with its world, a floor, cubes and a contact recorder.

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/host/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/RigidBody.h"

namespace tumbo::test {

/// Logs contact reports as "begin self-other" / "end self-other" (object names) and step calls.
struct ContactRecorder : Component {
  explicit ContactRecorder(std::vector<std::string>& log) : log(log) {}
  void OnContactBegin(Collider& self, Collider& other) override {
    log.push_back("begin " + self.Object().Name() + "-" + other.Object().Name());
  }
  void OnContactEnd(Collider& self, Collider& other) override {
    log.push_back("end " + self.Object().Name() + "-" + other.Object().Name());
  }
  void OnFixedUpdate(float) override { ++fixedUpdates; }
  std::vector<std::string>& log;
  int fixedUpdates = 0;
};

/// A unit cube's hull: the inner cube's corners, rounded by the margin to edge length 1.
inline MeshColliderDesc UnitCube(bool trigger = false) {
  MeshColliderDesc d;
  const float h = 0.46f;
  for (int i = 0; i < 8; ++i) d.points.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
  d.margin = 0.04f;
  d.material = {0.5f, 0.2f, 0.0f};
  d.isTrigger = trigger;
  return d;
}

struct PhysicsContext {
  explicit PhysicsContext(const PhysicsWorldDesc& desc = {})
      : scene(std::make_unique<Scene>()), world(scene->AddSystem(std::make_unique<PhysicsWorld>(desc))) {}

  SceneObject& Floor(const std::string& name = "floor") {
    SceneObject& o = scene->CreateObject(name);
    o.AddComponent<PlaneCollider>(PlaneColliderDesc{});
    return o;
  }
  SceneObject& Cube(const std::string& name, glm::vec3 position, const RigidBodyDesc& body = {},
                    bool trigger = false) {
    SceneObject& o = scene->CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<RigidBody>(body);
    o.AddComponent<MeshCollider>(UnitCube(trigger));
    return o;
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.PhysicsStep(Scene::kFixedStep);
  }

  std::unique_ptr<Scene> scene;
  PhysicsWorld& world;
};

inline RigidBody& Body(SceneObject& o) { return o.RequireComponent<RigidBody>(); }

}  // namespace tumbo::test
