/*
 * Checks colliders through whole simulation steps: what triggers leave out, how a static collider
 * follows its object's transform, and which shapes are refused. PhysicsContext supplies the scene
 * and world, and its Step advances the world directly, without the scene's frame loop.
 * ContactRecorder writes contact reports into a log that the test compares; an object without a
 * recorder adds no lines.
 */
#include <gtest/gtest.h>

#include "PhysicsTestContext.h"

namespace tumbo::test {
namespace {

TEST(Trigger, HasNoResponseNoReportsAndNeverSleeps) {
  std::vector<std::string> log;
  PhysicsContext ctx;
  ctx.Floor().AddComponent<ContactRecorder>(log);
  SceneObject& ghost = ctx.Cube("ghost", {0, 1.5f, 0}, {}, true);
  ghost.AddComponent<ContactRecorder>(log);
  SceneObject& floating = ctx.Cube("floating", {3, 0.5f, 0}, {.useGravity = false}, true);
  floating.AddComponent<ContactRecorder>(log);
  SceneObject& solid = ctx.Cube("solid", {3, 3.0f, 0});  // falls through the floating trigger

  ctx.Step(100);
  EXPECT_LT(ghost.transform().Position().y, -5.0f) << "fell through the floor";
  EXPECT_NEAR(solid.transform().Position().y, 0.5f, 0.02f) << "passed through the trigger onto the floor";
  // Solid has no recorder, so its landing gives one line, from the floor's side. Nothing comes
  // from the ghost, though it has a recorder and crossed the floor.
  EXPECT_EQ(log, (std::vector<std::string>{"begin floor-solid"}));
  EXPECT_FALSE(Body(floating).IsSleeping());
  EXPECT_TRUE(Body(solid).IsSleeping() || glm::length(Body(solid).LinearVelocity()) < 0.2f);
}

TEST(Trigger, TurningItOffMakesItSolidAgain) {
  std::vector<std::string> log;
  PhysicsContext ctx;
  ctx.Floor();
  SceneObject& die = ctx.Cube("die", {0, 0.5f, 0});
  die.AddComponent<ContactRecorder>(log);
  ctx.Step(5);
  ASSERT_EQ(log, (std::vector<std::string>{"begin die-floor"}));

  auto& collider = die.RequireComponent<Collider>();
  collider.SetTrigger(true);
  // Without this the die would fall through the floor once it is a trigger, and the other cube
  // would have nothing to pass through.
  Body(die).SetUseGravity(false);
  ctx.Step();
  EXPECT_EQ(log.back(), "end die-floor") << "contacts of a new trigger end at the next step";
  SceneObject& other = ctx.Cube("other", {0, 3, 0});
  ctx.Step(60);
  EXPECT_LT(other.transform().Position().y, 0.6f) << "fell through the trigger";

  // The other cube now lies inside the die. It is moved out before the die turns solid, since
  // overlapping solid bodies would be pushed apart.
  other.transform().SetPosition({0, 3, 0});
  Body(other).SetLinearVelocity({0, 0, 0});
  collider.SetTrigger(false);
  Body(die).SetUseGravity(true);
  ctx.Step(80);
  EXPECT_NEAR(other.transform().Position().y, 1.5f, 0.05f) << "landed on the solid die";
  EXPECT_EQ(log.back(), "begin die-other");
}

TEST(StaticCollider, FollowsItsObjectsScaleAndPosition) {
  PhysicsContext ctx;
  ctx.Floor();
  SceneObject& area = ctx.scene->CreateObject("area");
  SceneObject& wall = area.CreateChild("wall");
  wall.transform().SetLocalPosition({10, 0, 0});
  wall.AddComponent<PlaneCollider>(PlaneColliderDesc{.normal = {-1, 0, 0}});
  SceneObject& shelf = area.CreateChild("shelf");
  shelf.transform().SetLocalPosition({0, 2, -8});
  shelf.AddComponent<BoxCollider>(BoxColliderDesc{.size = {4, 0.2f, 4}});

  area.transform().SetLocalScale({0.5f, 1, 0.5f});  // wall at x = 5; shelf 2 x 2 around z = -4
  SceneObject& pushed = ctx.Cube("pushed", {0, 0.5f, 0});
  Body(pushed).SetLinearVelocity({8, 0, 0});
  SceneObject& dropped = ctx.Cube("dropped", {0.3f, 4, -4});
  ctx.Step(150);
  EXPECT_NEAR(pushed.transform().Position().x, 4.5f, 0.05f) << "stopped by the wall at the scaled place";
  // Shelf height 2, plus half its thickness 0.1, plus half the cube 0.5; the area's y scale is 1.
  EXPECT_NEAR(dropped.transform().Position().y, 2.6f, 0.05f) << "rests on the scaled shelf";
}

TEST(ColliderDeathTest, RejectsBadShapesAndPlanesOnBodies) {
  PhysicsContext ctx;
  auto& o = ctx.scene->CreateObject("o");
  // The failed add happens in a child process, so o still has no collider for the next check.
  EXPECT_DEATH(o.AddComponent<MeshCollider>(MeshColliderDesc{.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}),
               "at least 4 points");
  EXPECT_DEATH(o.AddComponent<MeshCollider>(
                   MeshColliderDesc{.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}),
               "one plane");
  EXPECT_DEATH(o.AddComponent<BoxCollider>(BoxColliderDesc{.size = {1, 0, 1}}), "size must be > 0");
  EXPECT_DEATH(o.AddComponent<BoxCollider>(BoxColliderDesc{.material = {.restitution = 2}}), "restitution");
  o.AddComponent<RigidBody>();
  EXPECT_DEATH(o.AddComponent<PlaneCollider>(PlaneColliderDesc{}), "can only be static");
  // This one is added for real, so that the next add meets an object that already has a collider.
  o.AddComponent<MeshCollider>(UnitCube());
  EXPECT_DEATH(o.AddComponent<BoxCollider>(BoxColliderDesc{}), "one collider per object");
}

}  // namespace
}  // namespace tumbo::test
