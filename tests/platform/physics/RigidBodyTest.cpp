/*
 * Steps a physics world at a fixed rate and checks how rigid bodies behave in it: when they fall
 * asleep and wake, how gravity and torque change their velocity, and how poses travel between a
 * scene object's transform and its body. Each test builds its own PhysicsContext, adds cubes,
 * changes them through the body or the transform, then steps and reads both sides. Order matters:
 * a pose written to a transform reaches the body during the next step, while SetPose on the body
 * shows at once.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestContext.h"

namespace tumbo::test {
namespace {

// The sleep settings the dice use; a settled body must sleep within half a second.
constexpr RigidBodyDesc kDieLike{.mass = 1.0f,
                                 .linearDamping = 0.1f,
                                 .angularDamping = 0.1f,
                                 .linearSleepThreshold = 0.2f,
                                 .angularSleepThreshold = 0.3f};

TEST(Sleep, ASettledBodySleepsWithinHalfASecond) {
  PhysicsContext ctx(PhysicsWorldDesc{.deactivationTime = 0.3f});
  ctx.Floor();
  SceneObject& cube = ctx.Cube("cube", {0, 1.5f, 0}, kDieLike);
  RigidBody& body = Body(cube);
  body.SetAngularVelocity({4, 1, 2});
  body.SetLinearVelocity({1, 0, 0});

  // Any visible movement resets this to -1, so a cube that rocks again after a pause is timed from
  // its last movement.
  int settled = -1;  // first step after which the body never moved visibly again
  int asleep = -1;
  for (int step = 0; step < 400 && asleep < 0; ++step) {
    ctx.Step();
    // Both speeds count, since a cube can spin or tip while its centre hardly moves.
    const bool moving = glm::length(body.LinearVelocity()) > 0.05f || glm::length(body.AngularVelocity()) > 0.05f;
    if (moving) settled = -1;
    else if (settled < 0) settled = step;
    if (body.IsSleeping()) asleep = step;
  }
  ASSERT_GE(asleep, 0) << "never fell asleep";
  ASSERT_GE(settled, 0);
  // A step is 0.02 s, so settling at step 60 and sleeping at step 80 gives 0.4 s and passes.
  EXPECT_LE((asleep - settled) * Scene::kFixedStep, 0.5f) << "settled at step " << settled << ", asleep at " << asleep;

  const glm::vec3 rest = cube.transform().Position();
  ctx.Step(20);
  EXPECT_TRUE(body.IsSleeping());
  // Exact equality is intended: a sleeping body must not drift even by a rounding error.
  EXPECT_EQ(cube.transform().Position(), rest);
  body.WakeUp();
  EXPECT_FALSE(body.IsSleeping());
}

// A resting body turned in place by code wakes; Sleep puts it back to sleep where it is, and
// steps of a world where everything sleeps leave it exactly there until a moving body reaches it.
TEST(Sleep, ABodyTurnedInPlaceSleepsOnUntilSomethingHitsIt) {
  PhysicsContext ctx(PhysicsWorldDesc{.deactivationTime = 0.3f});
  ctx.Floor();
  SceneObject& cube = ctx.Cube("cube", {0, 0.5f, 0}, kDieLike);
  RigidBody& body = Body(cube);
  for (int step = 0; step < 200 && !body.IsSleeping(); ++step) ctx.Step();
  ASSERT_TRUE(body.IsSleeping());

  const glm::quat quarter = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
  body.SetPose(cube.transform().Position(), cube.transform().Rotation() * quarter);
  EXPECT_FALSE(body.IsSleeping()) << "a teleport wakes the body";
  // No step runs between SetPose and Sleep, so the simulation has no chance to move the turned
  // cube first.
  body.Sleep();
  EXPECT_TRUE(body.IsSleeping());
  const glm::vec3 position = cube.transform().Position();
  const glm::quat rotation = cube.transform().Rotation();
  ctx.Step(30);
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_EQ(cube.transform().Position(), position);
  EXPECT_EQ(cube.transform().Rotation(), rotation);

  SceneObject& falling = ctx.Cube("falling", {0, 3.0f, 0}, kDieLike);
  // The loop ends at the first step in which the resting cube is awake, so the height below is
  // read around the impact.
  for (int step = 0; step < 100 && body.IsSleeping(); ++step) ctx.Step();
  EXPECT_FALSE(body.IsSleeping()) << "the cube dropped on it wakes it";
  // The lower cube's top is at about 1.0 and a cube resting on it has its centre near 1.5; a
  // centre below 1.0 would mean it sank in.
  EXPECT_GT(falling.transform().Position().y, 1.0f) << "and lands on it, not through it";
}

// Covers both ways to switch gravity off, in the descriptor and by the setter on an existing body.
TEST(Gravity, OffFloatsKeepingVelocityOnFallsAgain) {
  PhysicsContext ctx;
  ctx.Floor();
  SceneObject& still = ctx.Cube("still", {0, 3, 0}, {.useGravity = false});
  SceneObject& drifting = ctx.Cube("drifting", {5, 3, 0});
  Body(drifting).SetUseGravity(false);
  Body(drifting).SetLinearVelocity({0, 0, 1});
  ctx.Step(50);  // one second
  EXPECT_EQ(still.transform().Position(), glm::vec3(0, 3, 0));
  EXPECT_NEAR(drifting.transform().Position().y, 3.0f, 1e-5f);
  // 1 unit/s over 50 steps of 0.02 s is 1.0. The cube uses the default descriptor because the
  // linear damping in kDieLike would leave it short of that.
  EXPECT_NEAR(drifting.transform().Position().z, 1.0f, 1e-4f);
  EXPECT_FALSE(Body(drifting).UseGravity());

  Body(still).SetUseGravity(true);
  ctx.Step(10);
  EXPECT_LT(still.transform().Position().y, 3.0f);
}

TEST(PoseSync, CodeMovesAndTurnsABodyThroughItsTransform) {
  PhysicsContext ctx;
  ctx.Floor();
  SceneObject& cube = ctx.Cube("cube", {0, 0.5f, 0}, kDieLike);
  ctx.Step(60);
  ASSERT_TRUE(Body(cube).IsSleeping());

  // As the rigged die is turned at rest: world rotation * a quarter turn about its own x axis.
  const glm::quat turned = cube.transform().Rotation() * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  // Only the transform is written here; the step that follows must carry the rotation into the
  // body.
  cube.transform().SetRotation(turned);
  ctx.Step();
  // A quarter turn leaves the cube flat on the floor, so contact should not tilt it and the
  // quaternion parts can be compared closely.
  EXPECT_LT(glm::length(glm::vec3(Body(cube).Rotation().x, Body(cube).Rotation().y, Body(cube).Rotation().z) -
                        glm::vec3(turned.x, turned.y, turned.z)),
            1e-3f);

  // Moved into the air while asleep: woken, it falls back.
  cube.transform().SetPosition({2, 1.5f, 0});
  ctx.Step();
  EXPECT_FALSE(Body(cube).IsSleeping());
  // Two seconds are enough to drop from 1.5 to the resting height of 0.5, half the cube's edge.
  ctx.Step(100);
  EXPECT_NEAR(cube.transform().Position().x, 2.0f, 0.15f);
  EXPECT_NEAR(cube.transform().Position().y, 0.5f, 0.02f);
}

TEST(PoseSync, MovingTheParentMovesTheBodyAndSetPoseIsImmediate) {
  PhysicsContext ctx;
  SceneObject& table = ctx.scene->CreateObject("table");
  SceneObject& cube = ctx.Cube("cube", {0, 0, 0}, {.useGravity = false});
  cube.SetParent(&table);
  table.transform().SetPosition({1, 2, 3});
  ctx.Step();
  // The cube sat at the origin under the table, so its world position becomes the table's own.
  EXPECT_EQ(Body(cube).Position(), glm::vec3(1, 2, 3));
  Body(cube).SetPose({-4, 1, 0}, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  EXPECT_EQ(Body(cube).Position(), glm::vec3(-4, 1, 0)) << "before any step";
  // The cube is still a child of the table at (1, 2, 3), so this also shows that SetPose takes
  // world coordinates.
  EXPECT_NEAR(cube.transform().Position().x, -4.0f, 1e-5f);
}

TEST(Torque, ForceModeTorqueActsOverOneStep) {
  PhysicsContext ctx;
  SceneObject& cube = ctx.Cube("cube", {0, 3, 0}, {.useGravity = false});
  // With gravity off and nothing to touch, the torque alone changes the spin: -1 * 0.02 * 6 =
  // -0.12 rad/s after one step.
  Body(cube).AddTorque({-1, 0, 0});
  ctx.Step();
  // Angular impulse = torque * dt; a unit cube of mass 1 has inertia 1/6 about each axis.
  EXPECT_NEAR(Body(cube).AngularVelocity().x, -1.0f * Scene::kFixedStep * 6.0f, 1e-3f);
  const float after = Body(cube).AngularVelocity().x;
  ctx.Step();
  EXPECT_FLOAT_EQ(Body(cube).AngularVelocity().x, after) << "the torque lasts one step";
}

TEST(RigidBodyDeathTest, RejectsBadSettings) {
  struct Case {
    RigidBodyDesc desc;
    const char* message;
  };
  // Each entry sets one bad field and leaves the rest at their defaults, so the expected message
  // can only come from that field.
  const Case cases[] = {
      {{.mass = 0.0f}, "mass must be > 0"},
      {{.linearDamping = 1.5f}, "linearDamping"},
      {{.angularDamping = -0.1f}, "angularDamping"},
      {{.linearSleepThreshold = -1.0f}, "linearSleepThreshold"},
      {{.angularSleepThreshold = -1.0f}, "angularSleepThreshold"},
  };
  for (const Case& c : cases) {
    PhysicsContext ctx;
    EXPECT_DEATH(ctx.scene->CreateObject("b").AddComponent<RigidBody>(c.desc), c.message) << c.message;
  }
}

}  // namespace
}  // namespace tumbo::test
