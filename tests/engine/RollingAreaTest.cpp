/*
 * Throws real rigid bodies into the rolling area, steps the physics world by hand and checks where
 * the dice end up: inside the box, inside a scaled box, and lying flat after a reasonable number
 * of steps. A small scene fixture supplies the world, the area and the dice. No table or recording
 * takes part, so a failure here points to the tuning of the bodies, the colliders or the area.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/RollingArea.h"
#include "platform/host/Random.h"
#include "platform/physics/PlaneCollider.h"

namespace tumbo {
namespace {

// Members are initialised in the order of their declaration, so scene has to stay ahead of world
// and area, which are made from it. The scene owns the dice, and the list only points to them.
struct AreaScene {
  AreaScene() : world(scene.AddSystem(std::make_unique<PhysicsWorld>(TunedPhysicsWorld()))), area(RollingArea::Create(scene)) {}
  SceneObject& Die(glm::vec3 position) {
    SceneObject& die = scene.CreateObject("die" + std::to_string(dice.size()));
    die.transform().SetPosition(position);
    die.AddComponent<RigidBody>(TunedDieBody());
    die.AddComponent<MeshCollider>(TunedDieCollider());
    dice.push_back(&die);
    return die;
  }
  Scene scene;
  PhysicsWorld& world;
  SceneObject& area;
  std::vector<SceneObject*> dice;
};

TEST(RollingArea, BoxOfInvisiblePlanesWithOnlyTheFloorHitByRays) {
  AreaScene s;
  EXPECT_EQ(s.area.Name(), "rollingArea");
  EXPECT_EQ(s.area.ChildCount(), 6u);
  EXPECT_FLOAT_EQ(s.scene.Require("RollingLid").transform().Position().y, DiceTuning::kLidHeight);
  auto hit = s.world.Raycast({0, 20, 0}, {0, -1, 0}, 40);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->Object().Name(), "RollingFloor") << "the lid lets taps through";

  // Thrown hard in every direction, a die stays in the box: it may sink into a wall for a step
  // (Bullet resolves contacts after the fact), never pass it.
  const glm::vec3 throws[] = {{15, 5, 0}, {-15, 5, 0}, {0, 5, 15}, {0, 5, -15}, {0, 30, 0}, {12, 25, -12}};
  SceneObject& die = s.Die({0, 0.5f, 0});
  for (glm::vec3 v : throws) {
    die.RequireComponent<RigidBody>().SetPose({0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
    die.RequireComponent<RigidBody>().SetLinearVelocity(v);
    for (int i = 0; i < 100; ++i) {
      s.world.PhysicsStep(Scene::kFixedStep);
      const glm::vec3 p = die.transform().Position();
      // The walls stand at 10 and 11 from the middle, so the centre of a die may be up to 0.3 past
      // one during a step. The check after the loop is tighter: 9.5 is the wall less half a die.
      ASSERT_TRUE(std::abs(p.x) < 10.3f && std::abs(p.z) < 11.3f && p.y < DiceTuning::kLidHeight + 0.3f && p.y > 0.2f)
          << "escaped at (" << p.x << ", " << p.y << ", " << p.z << ") thrown with (" << v.x << ", " << v.y << ", " << v.z << ")";
    }
    const glm::vec3 p = die.transform().Position();
    EXPECT_TRUE(std::abs(p.x) < 9.5f && std::abs(p.z) < 10.5f && p.y < 1.0f) << "not back on the floor inside the walls";
  }
}

TEST(RollingArea, WallsFollowTheScreenFittingScale) {
  AreaScene s;
  // Halves the width of 20 and quarters the depth of 22, which puts the walls at 5 and 2.75 from
  // the middle.
  s.area.transform().SetLocalScale({0.5f, 1.0f, 0.25f});  // 10 along x, 5.5 along z
  SceneObject& die = s.Die({0, 0.5f, 0});
  die.RequireComponent<RigidBody>().SetLinearVelocity({6, 0, 6});
  for (int i = 0; i < 200; ++i) s.world.PhysicsStep(Scene::kFixedStep);
  const glm::vec3 p = die.transform().Position();
  // A die of half-width 0.5 touching the wall has its centre at 4.5; the 0.49 leaves 0.01 for
  // contact tolerance.
  EXPECT_LE(std::abs(p.x), 5.0f - 0.49f);
  EXPECT_LE(std::abs(p.z), 2.75f - 0.49f);
}

// Throws every die the way the physical die does (up, tilted up to 25 degrees, 10 to 25 units per
// second, spinning 10 to 15 radians per second about an axis across the throw).
void Throw(RigidBody& body) {
  // The draws come from the shared generator in a fixed order, so adding or moving one changes all
  // later throws of a seeded test.
  const float speed = Random::Range(10.0f, 25.0f);
  const float spinSpeed = Random::Range(10.0f, 15.0f);
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 axis = glm::cross(glm::vec3(0, 0, 1), up);
  const glm::vec3 dir = glm::angleAxis(glm::radians(Random::Range(0.0f, 25.0f)), axis) * up;
  // The same turn about the vertical is applied to direction and axis, which keeps the spin at
  // right angles to the throw.
  const glm::quat q = glm::angleAxis(glm::radians(static_cast<float>(Random::Range(0, 360))), up);
  body.SetLinearVelocity(q * dir * speed);
  body.SetAngularVelocity(glm::normalize(q * axis) * spinSpeed);
}

TEST(RollingArea, TunedDiceSettleQuicklyAndFlat) {
  AreaScene s;
  // Two columns of three: die 4 stands at x = 1, z = 0. The division has to stay an integer one.
  for (int i = 0; i < 6; ++i) s.Die({(i / 3) * 2.0f - 1.0f, 0.5f, (i % 3 - 1) * 2.0f});
  Random::InitState(42);
  std::vector<int> restSteps;
  int flat = 0;
  for (int roll = 0; roll < 20; ++roll) {
    for (SceneObject* die : s.dice) Throw(die->RequireComponent<RigidBody>());
    int steps = 0;
    // Counts all-asleep steps in total, not in a row. A throw that never rests leaves with 2000,
    // which the check on the largest value catches.
    for (int asleepSteps = 0; asleepSteps < 3 && steps < 2000; ++steps) {
      s.world.PhysicsStep(Scene::kFixedStep);
      if (std::all_of(s.dice.begin(), s.dice.end(), [](SceneObject* d) { return d->RequireComponent<RigidBody>().IsSleeping(); }))
        ++asleepSteps;
    }
    restSteps.push_back(steps);
    for (SceneObject* die : s.dice) {
      // World up as seen from the die. When a face lies flat, one component is close to 1 in size;
      // 0.995 allows a tilt of about 5.7 degrees.
      const glm::vec3 up = glm::inverse(die->transform().Rotation()) * glm::vec3(0, 1, 0);
      if (std::max({std::abs(up.x), std::abs(up.y), std::abs(up.z)}) > 0.995f) ++flat;
    }
  }
  std::sort(restSteps.begin(), restSteps.end());
  EXPECT_LT(restSteps.back(), 2000) << "a throw never came to rest";
  EXPECT_LE(restSteps[restSteps.size() / 2], 200) << "median throw-to-rest in steps of 0.02 s";
  EXPECT_GE(flat, 6 * 20 - 2) << "dice lying exactly flat, of 120";
}

}  // namespace
}  // namespace tumbo
