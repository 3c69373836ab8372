#include "engine/RollingArea.h"

// What tools/DiceSettling measured with these values (6000 throws of 1 to 6 dice, area unscaled,
// Release build; before the look-ahead contacts and sub-steps of TunedPhysicsWorld): throw-to-rest
// median 3.12 s (156 steps), p95 3.94 s; 99.88 % of dice exactly flat, 0.08 % leaning on another
// die or a wall, 0.05 % asleep balanced on an edge (42 to 45 degrees; waking them does not help,
// a nudge does); a die sleeps 0.34 s (median, p95 0.44 s) after it last moved visibly. In the
// tuned world (3000 throws): median 2.90 s, p95 3.68 s, 99.90 % flat, 0.06 % leaning, 0.04 %
// balanced on an edge. Bullet's default sleep thresholds froze 6.3 % of dice tilted with
// the same deactivation time (3.6 % with 0.5 s). At half the area the figures hardly change
// (median 3.08 s, p95 3.98 s, 99.75 % flat). A rounding of 0.08 measured 99.9 % flat as well.

#include <string>

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/physics/PlaneCollider.h"

namespace tumbo {

DieGeometryDesc TunedDieGeometry() {
  DieGeometryDesc d;
  d.rounding = DiceTuning::kRounding;
  d.hullMargin = DiceTuning::kHullMargin;
  return d;
}

RigidBodyDesc TunedDieBody() {
  RigidBodyDesc d;
  d.mass = 1.0f;
  d.linearDamping = DiceTuning::kLinearDamping;
  d.angularDamping = DiceTuning::kAngularDamping;
  d.linearSleepThreshold = DiceTuning::kLinearSleepThreshold;
  d.angularSleepThreshold = DiceTuning::kAngularSleepThreshold;
  return d;
}

MeshColliderDesc TunedDieCollider() {
  DieHull hull = BuildDieHull(TunedDieGeometry());
  MeshColliderDesc d;
  d.points = std::move(hull.points);
  d.margin = hull.margin;
  d.material = {DiceTuning::kFriction, DiceTuning::kRestitution, 0.0f};
  return d;
}

PhysicsWorldDesc TunedPhysicsWorld() {
  PhysicsWorldDesc d;
  d.deactivationTime = DiceTuning::kDeactivationTime;
  d.maxSubSteps = DiceTuning::kMaxSubSteps;
  d.maxTravelPerSubStep = DiceTuning::kMaxTravelPerSubStep;
  return d;
}

void RollingArea::Build(SceneObject& area, const RollingAreaDesc& desc) {
  struct Side {
    const char* name;
    glm::vec3 place;
    glm::vec3 normal;
  };
  const float x = desc.width * 0.5f;
  const float z = desc.depth * 0.5f;
  const Side sides[] = {
      {"RollingLid", {0, desc.lidHeight, 0}, {0, -1, 0}},
      {"RollingWallTop", {x, 0, 0}, {-1, 0, 0}},
      {"RollingWallBottom", {-x, 0, 0}, {1, 0, 0}},
      {"RollingWallRight", {0, 0, z}, {0, 0, -1}},
      {"RollingWallLeft", {0, 0, -z}, {0, 0, 1}},
  };
  SceneObject& floor = area.CreateChild("RollingFloor");
  floor.AddComponent<PlaneCollider>(PlaneColliderDesc{.normal = {0, 1, 0}, .material = desc.floorMaterial});
  // Planes through child objects: scaling the area moves the walls, so they follow the screen
  // fitting, while the lid keeps its height (the fitting leaves y at 1).
  for (const Side& side : sides) {
    SceneObject& o = area.CreateChild(side.name);
    o.transform().SetLocalPosition(side.place);
    o.AddComponent<PlaneCollider>(
        PlaneColliderDesc{.normal = side.normal, .material = desc.wallMaterial, .raycastTarget = false});
  }
}

SceneObject& RollingArea::Create(Scene& scene, const RollingAreaDesc& desc, SceneObject* parent) {
  return scene.Instantiate([&desc](SceneObject& root) { Build(root, desc); }, std::string(kObjectName), parent);
}

RollingBounds RollingArea::Bounds(const SceneObject& area) {
  RollingBounds b;
  auto place = [&area](const char* name) {
    SceneObject* child = area.FindDescendant(name);
    TUMBO_ASSERT(child, std::string("the rolling area has no '") + name + "'; build it with RollingArea::Build");
    return child->transform().Position();
  };
  b.xMax = place("RollingWallTop").x;
  b.xMin = place("RollingWallBottom").x;
  b.zMax = place("RollingWallRight").z;
  b.zMin = place("RollingWallLeft").z;
  b.floorY = place("RollingFloor").y;
  b.lidY = place("RollingLid").y;
  return b;
}

NaturalnessScene RollingArea::MeasuredScene(const SceneObject& area) {
  NaturalnessScene s;
  s.bounds = Bounds(area);
  const DieGeometryDesc die = TunedDieGeometry();
  s.halfExtent = die.size * 0.5f;
  s.rounding = die.rounding;
  s.step = Scene::kFixedStep;
  return s;
}

}  // namespace tumbo
