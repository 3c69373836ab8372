#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "PhysicsTestContext.h"

namespace tumbo::test {
namespace {

int Count(const std::vector<std::string>& log, const std::string& line) {
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

TEST(Contacts, BeginOnLandingOnceAndEndOnLeavingForBothSides) {
  std::vector<std::string> log;
  PhysicsContext ctx;
  SceneObject& floor = ctx.Floor();
  floor.AddComponent<ContactRecorder>(log);
  SceneObject& cube = ctx.Cube("cube", {0, 2, 0});
  cube.AddComponent<ContactRecorder>(log);

  ctx.Step(150);  // lands and rests
  EXPECT_EQ(Count(log, "begin cube-floor"), 1);
  EXPECT_EQ(Count(log, "begin floor-cube"), 1);
  EXPECT_EQ(Count(log, "end cube-floor"), 0);
  EXPECT_TRUE(ctx.world.AreTouching(cube.RequireComponent<Collider>(), floor.RequireComponent<Collider>()));

  log.clear();
  Body(cube).SetLinearVelocity({0, 8, 0});
  ctx.Step(5);
  EXPECT_EQ(log, (std::vector<std::string>{"end floor-cube", "end cube-floor"}))
      << "both sides hear the end, in collider-id order";
  EXPECT_EQ(ctx.world.ContactPairCount(), 0u);
}

// Reports describe the poses after the step: the step that brings the cube down onto the floor
// reports the begin, and the one that lifts it off reports the end.
TEST(Contacts, DescribeThePosesAfterTheStep) {
  PhysicsContext ctx;
  SceneObject& floor = ctx.Floor();
  SceneObject& cube = ctx.Cube("cube", {0, 0.7f, 0}, RigidBodyDesc{.canSleep = false});
  const Collider& a = cube.RequireComponent<Collider>();
  const Collider& b = floor.RequireComponent<Collider>();
  auto touchingNow = [&] { return cube.transform().Position().y < 0.5f + 0.02f; };
  for (int i = 0; i < 40; ++i) {
    ctx.Step();
    EXPECT_EQ(ctx.world.AreTouching(a, b), touchingNow()) << "step " << i << " at y " << cube.transform().Position().y;
  }
  Body(cube).SetLinearVelocity({0, 5, 0});
  ctx.Step();
  EXPECT_GT(cube.transform().Position().y, 0.55f);
  EXPECT_FALSE(ctx.world.AreTouching(a, b)) << "the step that lifted the cube off reports it free";
}

TEST(Contacts, ForgottenContactsBeginAgainWhileStillTouching) {
  std::vector<std::string> log;
  PhysicsContext ctx;
  SceneObject& floor = ctx.Floor();
  SceneObject& cube = ctx.Cube("cube", {0, 0.5f, 0});
  cube.AddComponent<ContactRecorder>(log);
  ctx.Step(60);
  ASSERT_EQ(Count(log, "begin cube-floor"), 1);
  log.clear();
  // Put down elsewhere on the floor, its contacts forgotten: the next step reports the floor anew.
  Body(cube).SetPose({3, 0.5f, 0}, glm::quat(1, 0, 0, 0));
  ctx.world.ForgetContacts(cube.RequireComponent<Collider>());
  EXPECT_FALSE(ctx.world.AreTouching(cube.RequireComponent<Collider>(), floor.RequireComponent<Collider>()));
  ctx.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"begin cube-floor"}));
}

// A fast cube meets a plane at its surface without any sub-step (its contacts look ahead), also
// spinning, also thrown from rest against a wall it already touches; another body it meets with a
// step's travel, unless the step is split so that it travels at most maxTravelPerSubStep.
TEST(SubSteps, FastApproachesSinkLittle) {
  // Dropped from heights a tenth of a step apart, so one of them meets the floor late in a step.
  struct Drop {
    glm::vec3 spin;
  } drops[] = {{{0, 0, 0}}, {{15, 0, 4}}};
  for (const Drop& d : drops) {
    float sink = 0.0f;
    for (int k = 0; k < 5; ++k) {
      PhysicsContext ctx(PhysicsWorldDesc{.maxSubSteps = 1});
      ctx.Floor();
      SceneObject& cube = ctx.Cube("cube", {0, 3.0f + 0.1f * static_cast<float>(k), 0});
      Body(cube).SetLinearVelocity({0, -25, 0});
      Body(cube).SetAngularVelocity(d.spin);
      for (int i = 0; i < 20; ++i) {
        ctx.Step();
        const glm::mat3 m = glm::mat3_cast(cube.transform().Rotation());
        // The rounded cube's lowest point: its inner cube's lowest corner less the rounding.
        float reach = 0.04f;
        for (int axis = 0; axis < 3; ++axis) reach += 0.46f * std::abs(m[axis][1]);
        sink = std::max(sink, reach - cube.transform().Position().y);
      }
    }
    EXPECT_LE(sink, 0.1f) << "spin " << d.spin.x;
  }

  {
    PhysicsContext ctx(PhysicsWorldDesc{.maxSubSteps = 1});
    ctx.Floor();
    SceneObject& wall = ctx.scene->CreateObject("wall");
    wall.transform().SetPosition({2, 0, 0});
    wall.AddComponent<PlaneCollider>(PlaneColliderDesc{.normal = {-1, 0, 0}});
    // Resting 0.2 from the wall: too far for a contact while it rests.
    SceneObject& cube = ctx.Cube("cube", {1.3f, 0.5f, 0});
    ctx.Step(60);
    Body(cube).SetLinearVelocity({25, 10, 0});
    float sink = 0.0f;
    for (int i = 0; i < 5; ++i) {
      ctx.Step();
      sink = std::max(sink, cube.transform().Position().x + 0.5f - 2.0f);
    }
    EXPECT_LE(sink, 0.1f) << "thrown from rest into a wall near it";
  }

  struct Case {
    int maxSubSteps;
    float mostOverlap, leastOverlap;
  } cases[] = {{1, 1.0f, 0.2f}, {8, 0.1f, 0.0f}};
  for (const Case& c : cases) {
    float overlap = 0.0f;
    for (int k = 0; k < 5; ++k) {
      PhysicsContext ctx(
          PhysicsWorldDesc{.gravity = {0, 0, 0}, .maxSubSteps = c.maxSubSteps, .maxTravelPerSubStep = 0.1f});
      SceneObject& still = ctx.Cube("still", {0, 0, 0});
      SceneObject& cube = ctx.Cube("cube", {3.0f + 0.1f * static_cast<float>(k), 0, 0});
      Body(cube).SetLinearVelocity({-25, 0, 0});
      for (int i = 0; i < 20; ++i) {
        ctx.Step();
        overlap = std::max(overlap, 1.0f - (cube.transform().Position().x - still.transform().Position().x));
      }
    }
    EXPECT_LE(overlap, c.mostOverlap) << "max sub-steps " << c.maxSubSteps;
    EXPECT_GE(overlap, c.leastOverlap) << "max sub-steps " << c.maxSubSteps;
  }
}

// A cube dropped onto an elastic floor leaves it at its restitution times the speed it arrived
// with, wherever in a step it arrives: the step is cut at the impact. Without cuts, its look-ahead
// contact stops it at the floor and it arrives at only part of its speed. (A step that ends within
// Bullet's contact distance of 0.02 from the floor is left to Bullet's own contact, as always.)
TEST(SubSteps, BouncesAtFullSpeedWhereverInAStepItLands) {
  struct Case {
    int maxSubSteps;
    float leastWorst;  // the weakest bounce over the drops, as a share of the ideal one
    float mostWorst;
  } cases[] = {{8, 0.8f, 1.2f}, {1, 0.0f, 0.6f}};
  for (const Case& c : cases) {
    float worst = 10.0f;
    // Steps of 0.2 units that end 0.1, 0.13, 0.16, 0.19 and 0.03 above the floor before it lands.
    for (float offset : {0.0f, 0.03f, 0.06f, 0.09f, 0.13f}) {
      PhysicsContext ctx(PhysicsWorldDesc{.gravity = {0, 0, 0}, .maxSubSteps = c.maxSubSteps});
      ctx.scene->CreateObject("floor").AddComponent<PlaneCollider>(PlaneColliderDesc{.material = {0.5f, 1.0f, 0.0f}});
      SceneObject& cube = ctx.Cube("cube", {0, 2.0f + offset, 0});
      Body(cube).SetLinearVelocity({0, -10, 0});
      float up = 0.0f;
      for (int i = 0; i < 15; ++i) {
        ctx.Step();
        up = std::max(up, Body(cube).LinearVelocity().y);
      }
      worst = std::min(worst, up / (0.2f * 10.0f));  // the cube's restitution times the floor's (1)
    }
    EXPECT_GE(worst, c.leastWorst) << "max sub-steps " << c.maxSubSteps;
    EXPECT_LE(worst, c.mostWorst) << "max sub-steps " << c.maxSubSteps;
  }
}

// The contacts a fast body gets ahead of a plane are not touching: it reads as touching the floor
// only once it is there.
TEST(Contacts, LookingAheadIsNotTouching) {
  PhysicsContext ctx;
  SceneObject& floor = ctx.Floor();
  // Steps of half a unit end 0.2 above the floor, where it is looked ahead for.
  SceneObject& cube = ctx.Cube("cube", {0, 3.2f, 0});
  Body(cube).SetLinearVelocity({0, -25, 0});
  for (int i = 0; i < 15; ++i) {
    ctx.Step();
    const float y = cube.transform().Position().y;
    EXPECT_EQ(ctx.world.AreTouching(cube.RequireComponent<Collider>(), floor.RequireComponent<Collider>()), y < 0.52f)
        << "step " << i << " at y " << y;
  }
}

TEST(Contacts, EveryTouchingPairIsOnePair) {
  std::vector<std::string> log;
  PhysicsContext ctx;
  ctx.Floor();
  SceneObject& bottom = ctx.Cube("bottom", {0, 0.5f, 0});
  SceneObject& top = ctx.Cube("top", {0.1f, 1.6f, 0});
  bottom.AddComponent<ContactRecorder>(log);
  top.AddComponent<ContactRecorder>(log);
  ctx.Step(100);
  EXPECT_EQ(ctx.world.ContactPairCount(), 2u);
  EXPECT_EQ(Count(log, "begin bottom-floor"), 1);
  EXPECT_EQ(Count(log, "begin bottom-top"), 1);
  EXPECT_EQ(Count(log, "begin top-bottom"), 1);
}

TEST(Contacts, ReachDisabledComponentsDuringManualStepsOnly) {
  std::vector<std::string> log;
  PhysicsContext ctx;
  ctx.Floor();
  SceneObject& cube = ctx.Cube("cube", {0, 0.7f, 0});
  auto& recorder = cube.AddComponent<ContactRecorder>(log);
  recorder.SetEnabled(false);
  ctx.scene->SetAutoSimulation(false);

  for (int i = 0; i < 5; ++i) ctx.scene->Tick(Scene::kFixedStep);
  EXPECT_EQ(ctx.world.StepCount(), 0u) << "automatic stepping is off";
  EXPECT_FLOAT_EQ(cube.transform().Position().y, 0.7f);

  for (int i = 0; i < 30; ++i) ctx.scene->StepPhysics();
  EXPECT_EQ(log, (std::vector<std::string>{"begin cube-floor"}));
  EXPECT_EQ(recorder.fixedUpdates, 0);
  EXPECT_LT(cube.transform().Position().y, 0.7f) << "the manual step wrote the pose back";
}

TEST(Contacts, DestroyingAColliderEndsItsContactsForThePartner) {
  std::vector<std::string> log;
  PhysicsContext ctx;
  ctx.Floor().AddComponent<ContactRecorder>(log);
  SceneObject& cube = ctx.Cube("cube", {0, 0.5f, 0});
  ctx.Step(10);
  ASSERT_EQ(log, (std::vector<std::string>{"begin floor-cube"}));
  ctx.scene->Destroy(cube);
  ctx.scene->ProcessDestroyed();
  EXPECT_EQ(log.back(), "end floor-cube");
  ctx.Step(3);
  EXPECT_EQ(ctx.world.ContactPairCount(), 0u);
}

TEST(Contacts, HiddenObjectsLeaveTheWorld) {
  std::vector<std::string> log;
  PhysicsContext ctx;
  ctx.Floor();
  SceneObject& lower = ctx.Cube("lower", {0, 0.5f, 0});
  lower.AddComponent<ContactRecorder>(log);
  ctx.Step(10);
  log.clear();
  lower.SetActive(false);
  SceneObject& falling = ctx.Cube("falling", {0, 2.0f, 0});
  ctx.Step(60);
  EXPECT_EQ(log, (std::vector<std::string>{"end lower-floor"}));
  EXPECT_NEAR(falling.transform().Position().y, 0.5f, 0.02f) << "fell through where the hidden cube is";
  lower.SetActive(true);  // comes back where it was, inside the other cube: pushed apart, touching
  ctx.Step(2);
  EXPECT_TRUE(ctx.world.AreTouching(lower.RequireComponent<Collider>(), falling.RequireComponent<Collider>()));
}

TEST(Contacts, SteppingFromAReportAsserts) {
  struct Stepper : Component {
    void OnContactBegin(Collider&, Collider&) override { GetScene().StepPhysics(); }
  };
  PhysicsContext ctx;
  ctx.Floor();
  ctx.Cube("cube", {0, 0.5f, 0}).AddComponent<Stepper>();
  EXPECT_DEATH(ctx.Step(3), "cannot step from inside a contact report");
}

// Three cubes thrown into a box of planes, with spin, so they hit each other and the walls.
struct Throw {
  explicit Throw(PhysicsContext& ctx) {
    const glm::vec3 normals[] = {{0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, -1, 0}};
    const glm::vec3 places[] = {{0, 0, 0}, {4, 0, 0}, {-4, 0, 0}, {0, 0, 4}, {0, 0, -4}, {0, 6, 0}};
    for (int i = 0; i < 6; ++i) {
      SceneObject& o = ctx.scene->CreateObject("wall" + std::to_string(i));
      o.transform().SetPosition(places[i]);
      o.AddComponent<PlaneCollider>(PlaneColliderDesc{.normal = normals[i]});
    }
    for (int i = 0; i < 3; ++i) cubes.push_back(&ctx.Cube("cube" + std::to_string(i), {i - 1.0f, 0.5f, 0}));
  }
  void Launch() {
    for (int i = 0; i < 3; ++i) {
      RigidBody& b = Body(*cubes[i]);
      b.SetPose({i - 1.0f, 0.5f, 0.1f * i}, glm::quat(1, 0, 0, 0));
      b.SetLinearVelocity({1.5f - i, 12.0f, 0.7f * i - 1.0f});
      b.SetAngularVelocity({10.0f, 3.0f * i, -4.0f});
    }
  }
  std::vector<float> State() const {
    std::vector<float> s;
    for (SceneObject* c : cubes) {
      glm::vec3 p = Body(*c).Position();
      glm::quat q = Body(*c).Rotation();
      s.insert(s.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return s;
  }
  std::vector<SceneObject*> cubes;
};

bool BitIdentical(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(Determinism, SameInputsGiveBitIdenticalPoses) {
  PhysicsContext first;
  PhysicsContext second;
  Throw a(first);
  Throw b(second);
  a.Launch();
  b.Launch();
  for (int step = 0; step < 300; ++step) {
    first.Step();
    second.Step();
    ASSERT_TRUE(BitIdentical(a.State(), b.State())) << "diverged after step " << step;
  }
}

TEST(Determinism, AReusedWorldRepeatsAfterReset) {
  PhysicsContext fresh;
  Throw a(fresh);
  a.Launch();
  fresh.world.Reset();
  fresh.Step(250);
  const std::vector<float> expected = a.State();

  PhysicsContext reused;
  Throw b(reused);
  b.Launch();
  reused.Step(137);  // an earlier roll leaves pairs, manifolds and solver state behind
  b.Launch();
  reused.world.Reset();
  reused.Step(250);
  EXPECT_TRUE(BitIdentical(b.State(), expected));
}

TEST(Raycast, HitsTargetsAndTriggersAndSkipsTheRest) {
  PhysicsContext ctx;
  SceneObject& floor = ctx.Floor();
  SceneObject& glass = ctx.scene->CreateObject("glass");
  glass.transform().SetPosition({0, 5, 0});
  glass.AddComponent<PlaneCollider>(PlaneColliderDesc{.normal = {0, -1, 0}, .raycastTarget = false});
  SceneObject& solid = ctx.Cube("solid", {0, 0.5f, 0});
  SceneObject& ghost = ctx.Cube("ghost", {3, 0.5f, 0}, {.useGravity = false}, true);

  auto hit = ctx.world.Raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Object(), &solid);
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
  hit = ctx.world.Raycast({3, 10, 0}, {0, -2, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Object(), &ghost);
  hit = ctx.world.Raycast({-3, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Object(), &floor);
  EXPECT_FALSE(ctx.world.Raycast({-3, 10, 0}, {0, -1, 0}, 5));
}

TEST(PhysicsWorldDeathTest, RejectsBadSettings) {
  EXPECT_DEATH(PhysicsWorld(PhysicsWorldDesc{.deactivationTime = -1.0f}), "deactivationTime");
  EXPECT_DEATH(PhysicsWorld(PhysicsWorldDesc{.solverIterations = 0}), "solverIterations");
  Scene scene;
  EXPECT_DEATH(scene.CreateObject("c").AddComponent<BoxCollider>(BoxColliderDesc{}), "no PhysicsWorld");
}

}  // namespace
}  // namespace tumbo::test
