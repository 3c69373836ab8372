/*
 * Runs single dice through real physics, without a table, and checks their throws, their coming to
 * rest and the visible twin that shows each of them. The fixture sets up the physics world, the
 * rolling area and the object pools, and each test then makes dice from the template and advances
 * the scene by fixed steps. A die's update switch and rolling flag together tell the tests when it
 * is done. The playback tests hand a die recorded poses, which its twin shows while the physical
 * die already stands at the end pose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtx/string_cast.hpp>

#include "engine/DiceTable.h"
#include "engine/DieSimulation.h"
#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "engine/RollingArea.h"
#include "engine/SimulationPooler.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace tumbo {
namespace {

// The clamp matters because rounding can push the dot product of two parallel unit vectors just
// past 1, where acos gives NaN. Neither vector may be zero, since it could not be normalized.
float AngleDegrees(glm::vec3 a, glm::vec3 b) {
  return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// The engine only stores and compares materials; a distinct handle that is never dereferenced
// stands in for one.
std::shared_ptr<Material> DistinctMaterial() {
  auto owner = std::make_shared<int>(0);
  // The aliasing constructor shares ownership of the int but holds the cast address. The int
  // therefore lives as long as the handle, and two live handles never compare equal.
  return std::shared_ptr<Material>(owner, reinterpret_cast<Material*>(owner.get()));
}

// A floor, walls and lid, and dice made from the die template without a table.
class DieScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::InitState(42);
    scene.AddSystem(std::make_unique<PhysicsWorld>(TunedPhysicsWorld()));
    RollingArea::Create(scene);
    // The pools are reached through static calls, not through the scene, so they must exist before
    // a test asks for a snapshot and must be removed again before the next test sets up its own.
    SimulationPooler::InitPool<DieSnapshot>(64);
    SimulationPooler::InitPool<FrameWindow>(8);
  }
  void TearDown() override {
    SimulationPooler::RemovePool<DieSnapshot>();
    SimulationPooler::RemovePool<FrameWindow>();
  }

  PhysicsDie& MakeDie(glm::vec3 position, const DiceTableDesc& desc = {}) {
    Template die = MakeDieTemplate(desc);
    SceneObject& o = scene.Instantiate(
        [&](SceneObject& root) {
          // The position is set before the template runs, so whatever the template builds finds
          // the root already in place.
          root.transform().SetPosition(position);
          die(root);
        },
        "Die" + std::to_string(++_count));
    return o.RequireComponent<PhysicsDie>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(Scene::kFixedStep);
  }
  // Frames until the die's update switch goes off (it rests flat), at most `max`.
  bool UntilResting(PhysicsDie& die, int max = 1000) {
    for (int i = 0; i < max; ++i) {
      // Both flags are tested before a frame runs, so a die already at rest costs none. The state
      // after the last allowed frame is not looked at.
      if (!die.IsEnabled() && !die.IsRolling()) return true;
      Frames(1);
    }
    return false;
  }

  Scene scene;

 private:
  int _count = 0;
};

TEST_F(DieScene, CreatedDieRestsWithItsTwinAndASwitchedOffUpdate) {
  PhysicsDie& die = MakeDie({0, 0.5f, 0});
  ASSERT_NE(die.visual, nullptr);
  EXPECT_EQ(die.visual->physical, &die);
  EXPECT_FALSE(die.IsEnabled());
  EXPECT_EQ(die.dieRigidBody->Mass(), 1.0f);
  EXPECT_EQ(die.visual->transform().Position(), die.transform().Position());
  die.SetActive(false);
  EXPECT_FALSE(die.visual->Object().ActiveSelf());
  die.SetActive(true);
  EXPECT_TRUE(die.visual->Object().ActiveSelf());
}

TEST_F(DieScene, ThrowLeavesWithinTheDeviationAndSpinsAtRightAngles) {
  // Speed must not depend on the length of the throw vector: (0, 3, 0) has length 3 and still has
  // to leave at 12. A deviation of 0 leaves only the 0.01 degree tolerance around the given
  // direction.
  struct Case {
    glm::vec3 throwVector;
    float deviation;
  };
  // (0, 0, 1) makes the first cross product zero: the tilt axis comes from (-1, 0, 0).
  for (Case c : {Case{{0, 1, 0}, 25}, Case{{0, 0, 1}, 25}, Case{{0, 0, 1}, 0}, Case{{1, 2, 0}, 0}, Case{{0, 3, 0}, 10}}) {
    PhysicsDie& die = MakeDie({0, 0.5f, 0});
    // The direction is drawn at random within the deviation, so one throw would prove little.
    for (int i = 0; i < 20; ++i) {
      die.Roll(c.throwVector, c.deviation, 12.0f, 7.0f);
      glm::vec3 v = die.dieRigidBody->LinearVelocity();
      glm::vec3 w = die.dieRigidBody->AngularVelocity();
      std::string what = "throw " + glm::to_string(c.throwVector) + " deviation " + std::to_string(c.deviation);
      EXPECT_NEAR(glm::length(v), 12.0f, 1e-3f) << what;
      EXPECT_NEAR(glm::length(w), 7.0f, 1e-3f) << what;
      EXPECT_LE(AngleDegrees(v, c.throwVector), c.deviation + 1e-2f) << what;
      // The spin is compared with the requested direction, not with the velocity, which may be
      // tilted away from it by the deviation.
      EXPECT_NEAR(glm::dot(glm::normalize(w), glm::normalize(c.throwVector)), 0.0f, 1e-4f) << what;
      EXPECT_TRUE(die.IsRolling());
      EXPECT_TRUE(die.IsEnabled());
    }
  }
}

TEST_F(DieScene, ThrowSpeedsComeFromTheSettingsAndNegativeLimitsBecomeZero) {
  DiceTableDesc desc;
  // Both linear limits are negative and end up as 0, so the die gets no speed at all, while equal
  // angular limits pin the spin to exactly 4.
  desc.throwSettings.minVelocity = -3.0f;
  desc.throwSettings.maxVelocity = -1.0f;
  desc.throwSettings.minAngularVelocity = 4.0f;
  desc.throwSettings.maxAngularVelocity = 4.0f;
  PhysicsDie& still = MakeDie({0, 0.5f, 0}, desc);
  EXPECT_EQ(still.ThrowSettings().minVelocity, 0.0f);
  EXPECT_EQ(still.ThrowSettings().maxVelocity, 0.0f);
  still.Roll();
  EXPECT_EQ(glm::length(still.dieRigidBody->LinearVelocity()), 0.0f);
  EXPECT_NEAR(glm::length(still.dieRigidBody->AngularVelocity()), 4.0f, 1e-4f);

  // The default settings draw speed from 10 to 25 and spin from 10 to 15. The slack of 0.001
  // covers rounding when a direction is scaled to its length.
  PhysicsDie& die = MakeDie({3, 0.5f, 0});
  for (int i = 0; i < 50; ++i) {
    die.Roll();
    float speed = glm::length(die.dieRigidBody->LinearVelocity());
    float spin = glm::length(die.dieRigidBody->AngularVelocity());
    EXPECT_GE(speed, 10.0f - 1e-3f);
    EXPECT_LE(speed, 25.0f + 1e-3f);
    EXPECT_GE(spin, 10.0f - 1e-3f);
    EXPECT_LE(spin, 15.0f + 1e-3f);
  }
}

TEST_F(DieScene, ThrownDieComesToRestFlatAndCachesItsFace) {
  PhysicsDie& die = MakeDie({0, 0.5f, 0});
  int ends = 0;
  die.OnRollEnd.Add([&](ARollable&) { ++ends; });
  die.Roll();
  ASSERT_TRUE(UntilResting(die));
  EXPECT_TRUE(die.dieRigidBody->IsSleeping());
  EXPECT_TRUE(die.HasEndResult());
  EXPECT_TRUE(die.GetRollResult()->isExact());
  // The bounces on the way must not raise the event; a whole throw ends once.
  EXPECT_EQ(ends, 1);
}

TEST_F(DieScene, KnockedDieRestartsRollingAndStopsWhenAsleepAndFlat) {
  PhysicsDie& target = MakeDie({0, 0.5f, 0});
  PhysicsDie& bullet = MakeDie({0, 0.5f, -6});
  // The listener is added only after this settling, so nothing from the dice's creation is counted
  // as a begin.
  Frames(40);  // both settle where they were put
  ASSERT_FALSE(target.IsEnabled());
  ASSERT_FALSE(target.IsRolling());
  int begins = 0;
  target.OnRollBegin.Add([&](ARollable&) { ++begins; });

  // With no deviation and no spin the shot is repeatable: it leaves z = -6 along +z, rising at
  // about 8.5 degrees, towards the target at the origin.
  bullet.Roll({0, 0.15f, 1}, 0.0f, 14.0f, 0.0f);
  bool knocked = false;
  // The flags are polled after each frame because the target switches itself off again once it has
  // settled, and a single look at the end could miss the knock.
  for (int i = 0; i < 200 && !knocked; ++i) {
    Frames(1);
    knocked = target.IsEnabled() && target.IsRolling();
  }
  ASSERT_TRUE(knocked) << "the struck die did not start rolling";
  EXPECT_EQ(begins, 1);
  ASSERT_TRUE(UntilResting(target));
  EXPECT_TRUE(target.dieRigidBody->IsSleeping());
  EXPECT_TRUE(target.GetRollResult()->isExact());
}

TEST_F(DieScene, DisabledDieFloatsLetsDicePassAndComesBackSolid) {
  PhysicsDie& ghost = MakeDie({0, 3.0f, 0});
  PhysicsDie& faller = MakeDie({0, 6.0f, 0});
  std::shared_ptr<Material> disabledLook = DistinctMaterial();
  std::shared_ptr<Material> enabledLook = DistinctMaterial();
  ghost.visual->disabledMaterial = disabledLook;
  ghost.visual->SetEnabledMaterial(enabledLook);
  EXPECT_EQ(ghost.visual->shownMaterial, enabledLook);

  ghost.SetDisabled(true);
  EXPECT_EQ(ghost.visual->shownMaterial, disabledLook);
  EXPECT_FALSE(ghost.visual->castShadows);
  // The faller drops straight down from y = 6 without spin, so its path leads through the floating
  // die at y = 3.
  faller.Roll({0, -1, 0}, 0.0f, 1.0f, 0.0f);
  int ghostContacts = 0;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    // The highest count is kept, since contacts would be gone again once the faller had passed.
    ghostContacts = std::max(ghostContacts, ghost.collisions);
  }
  EXPECT_EQ(ghostContacts, 0);
  EXPECT_NEAR(ghost.transform().Position().y, 3.0f, 1e-3f) << "a disabled die floats where it is";
  // A die flat on the floor has its centre at 0.5, so 0.6 leaves a little room for settling.
  EXPECT_LT(faller.transform().Position().y, 0.6f) << "the other die fell through it to the floor";
  // The look follows a new set while out of play only once the die is back.
  ghost.visual->SetEnabledMaterial(enabledLook);
  EXPECT_EQ(ghost.visual->shownMaterial, disabledLook);

  ghost.SetDisabled(false);
  EXPECT_EQ(ghost.visual->shownMaterial, enabledLook);
  EXPECT_TRUE(ghost.visual->castShadows);
  Frames(150);
  // Lying on top of the other die puts the centre at 0.5 + 1 = 1.5, so 1.6 covers both places
  // where it can land.
  EXPECT_LT(ghost.transform().Position().y, 1.6f) << "gravity is back: it falls onto the other die or the floor";
  EXPECT_GT(ghost.collisions, 0);
}

TEST_F(DieScene, HardPositionStopsThePlaybackSilentlyAndForgetsContacts) {
  PhysicsDie& die = MakeDie({0, 0.5f, 0});
  Frames(30);
  // Resting on the floor supplies the contacts. Without them the later check for 0 would pass even
  // if nothing were reset.
  ASSERT_GT(die.collisions, 0);
  auto sim = std::make_shared<DieSimulation>();
  for (int i = 0; i < 5; ++i) sim->AddSnapShot(SimulationPooler::GetObject<DieSnapshot>()->Set({5, 5, 5}, glm::quat(1, 0, 0, 0)));
  die.SetSimulation(sim);
  int ended = 0;
  die.AddOnDieRollEnded([&](PhysicsDie&) { ++ended; });
  die.HardPosition({2, 0.5f, 2}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(sim->HasNextFrame());
  EXPECT_FALSE(die.visual->HasSimulation());
  // No frame runs between the move and this check, so the new floor contact at the target position
  // cannot have been counted yet.
  EXPECT_EQ(die.collisions, 0);
  EXPECT_EQ(die.visual->transform().Position(), glm::vec3(2, 0.5f, 2));
  EXPECT_EQ(die.dieRigidBody->LinearVelocity(), glm::vec3(0));

  // The same recording is attached again, already emptied. Clearing it reports the end of the
  // roll, in contrast to the hard move above, so the counter goes from 0 to 1.
  die.SetSimulation(sim);
  die.ClearSimulation();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(die.GetSimulation(), nullptr);
}

TEST_F(DieScene, DieNotFlatAtFirstActivationTipsOntoAFace) {
  PhysicsDie& die = MakeDie({0, 0.6f, 0});
  // Tilted, the die starts switched off; once enabled it gets its first-active call, which keeps
  // the switch on until it lies flat.
  die.dieRigidBody->SetPose({0, 0.8f, 0}, glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
  Frames(3);
  EXPECT_FALSE(die.IsEnabled()) << "no first-active call while switched off";
  die.SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(die.IsEnabled());
  bool rested = UntilResting(die);
  EXPECT_TRUE(rested) << glm::to_string(die.transform().Position()) << " " << glm::to_string(die.transform().Rotation())
                      << " asleep " << die.dieRigidBody->IsSleeping() << " enabled " << die.IsEnabled();
  EXPECT_TRUE(die.dieSides->GetDieSideMatchInfo().isExactMatch);
}

TEST_F(DieScene, TwinPlaysOneFramePerStepThenFollowsTheCheatedDie) {
  PhysicsDie& die = MakeDie({0, 0.5f, 0});
  Frames(5);
  // With automatic simulation off, the loop steps physics by hand and records the whole throw
  // before any of it is played.
  scene.SetAutoSimulation(false);
  auto sim = std::make_shared<DieSimulation>();
  die.Roll();
  int frames = 0;
  for (; frames < 400; ++frames) {
    scene.StepPhysics();
    // The pose is stored before the sleep check, so the last snapshot is the resting pose that the
    // playback has to end on.
    sim->AddSnapShot(SimulationPooler::GetObject<DieSnapshot>()->Set(die.transform().Position(), die.transform().Rotation()));
    if (die.dieRigidBody->IsSleeping()) break;
  }
  scene.SetAutoSimulation(true);
  ASSERT_LT(frames, 400);
  int from = die.GetRollResult()->Value(0);
  // Any face other than the rolled one will do: a 3 becomes 4, and a 6 wraps round to 1.
  int to = from == 6 ? 1 : from + 1;
  FrameWindow window;
  sim->SetCheat(from, to, *window.Set(2, 6));
  die.SetSimulation(sim);
  // Counted after the recording is attached, so this is exactly what the coming frames have to
  // play.
  const std::size_t recorded = sim->QueuedFrames();

  int ended = 0;
  die.AddOnDieRollEnded([&](PhysicsDie&) { ++ended; });
  glm::vec3 cheatedPosition{};
  glm::quat cheatedRotation{};
  glm::vec3 lastPlayedPosition{};
  glm::quat lastPlayedRotation{};
  std::size_t played = 0;
  for (int i = 0; i < 1000 && ended == 0; ++i) {
    // A queue that is shorter after the frame than before it shows that a snapshot was played in
    // that frame.
    std::size_t queued = sim->QueuedFrames();
    Frames(1);
    if (played == 0) {
      // The first frame turned the physical die by the cheat.
      EXPECT_FALSE(sim->hasCheatToBeConsumed);
      cheatedPosition = die.transform().Position();
      cheatedRotation = die.transform().Rotation();
      EXPECT_EQ(die.GetRollResult()->Value(0), to);
    }
    if (sim->QueuedFrames() < queued) {
      ++played;
      lastPlayedPosition = die.visual->transform().Position();
      lastPlayedRotation = die.visual->transform().Rotation();
    }
  }
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(played, recorded);
  // The cheat turns the physical die at the start and the played poses on the way, and both must
  // arrive at the same resting pose. Otherwise the twin would jump when playback ends.
  EXPECT_NEAR(glm::length(lastPlayedPosition - cheatedPosition), 0.0f, 1e-5f);
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(lastPlayedRotation, cheatedRotation)), 1.0f, 1e-6f)
      << glm::to_string(lastPlayedRotation) << " vs " << glm::to_string(cheatedRotation);
  Frames(1);
  EXPECT_EQ(die.visual->transform().Position(), die.transform().Position()) << "after playback the twin follows";
}

}  // namespace
}  // namespace tumbo
