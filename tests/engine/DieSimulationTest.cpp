/*
 * Checks how a recorded die throw is played back so that it ends on a chosen face. Frames are
 * taken from SimulationPooler, queued in a DieSimulation and handed out again in order, with a
 * cheat rotation blended in over a window of frame counts. PooledTest creates the pools those
 * objects need and offers helpers to record and play. The tests cover the rotation for the pairs
 * of faces, the alternative turns and their easing, and finally the pool's own rules about growth,
 * order, errors and the return of queued frames.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

#include "engine/DieSides.h"
#include "engine/DieSimulation.h"
#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"
#include "engine/SimulationPooler.h"
#include "engine/detail/QuatMath.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"

namespace tumbo {
namespace {

// Compares rotations, not their sign.
testing::AssertionResult SameRotation(glm::quat a, glm::quat b, float eps = 1e-5f) {
  // A quaternion and its negative describe the same rotation, hence the absolute value. The dot
  // product is the cosine of half the angle between the two, so the default eps lets through a
  // difference of about half a degree.
  if (std::abs(std::abs(glm::dot(a, b)) - 1.0f) < eps) return testing::AssertionSuccess();
  return testing::AssertionFailure() << glm::to_string(a) << " vs " << glm::to_string(b);
}

glm::quat RandomRotation(Rng& rng) {
  glm::quat q(static_cast<float>(rng.NextDouble() - 0.5), static_cast<float>(rng.NextDouble() - 0.5),
              static_cast<float>(rng.NextDouble() - 0.5), static_cast<float>(rng.NextDouble() - 0.5));
  return glm::normalize(q);
}

class PooledTest : public testing::Test {
 protected:
  void SetUp() override {
    // Pools are reached through static calls and outlive a single test. Creating one that exists
    // throws, so TearDown must remove both or the next SetUp would fail.
    SimulationPooler::InitPool<DieSnapshot>(64);
    SimulationPooler::InitPool<FrameWindow>(8);
  }
  void TearDown() override {
    SimulationPooler::RemovePool<DieSnapshot>();
    SimulationPooler::RemovePool<FrameWindow>();
  }

  // A recording of `frames` frames with distinct rotations; returns the rotations recorded.
  std::vector<glm::quat> Record(DieSimulation& sim, int frames) {
    // The fixed seed makes repeated recordings identical, so a failing frame can be reproduced.
    Rng rng(7);
    std::vector<glm::quat> rotations;
    for (int i = 0; i < frames; ++i) {
      rotations.push_back(RandomRotation(rng));
      // The simulation holds the frame from here on. It goes back to the pool through whoever
      // takes it out, or through the simulation if it is still queued.
      sim.AddSnapShot(SimulationPooler::GetObject<DieSnapshot>()->Set({0, static_cast<float>(i), 0}, rotations.back()));
    }
    return rotations;
  }
  // Plays the whole recording, recycling each frame as the twin does.
  std::vector<glm::quat> Play(DieSimulation& sim) {
    std::vector<glm::quat> played;
    while (sim.HasNextFrame()) {
      DieSnapshot* frame = sim.GetNextFrame();
      // The rotation is copied before Recycle(), because afterwards the pool may hand the same
      // object to someone else.
      played.push_back(frame->rotation);
      frame->Recycle();
    }
    return played;
  }
};

TEST_F(PooledTest, RotationMapCarriesEachFaceOntoFaceFour) {
  DieSimulation sim;
  for (const DieSide& side : DieSides::SixSidedLayout()) {
    glm::vec3 n = sim.MapRotation(side.values[0]) * side.normal();
    EXPECT_NEAR(glm::dot(n, glm::vec3(0, 1, 0)), 1.0f, 1e-6f) << "face " << side.values[0];
  }
  const float s = std::sqrt(0.5f);
  // detail::Quat takes x, y, z, w, whereas the glm::quat constructor used elsewhere here takes w
  // first. This value is a turn of -90 degrees about z, which carries face 6 from -x to +y.
  EXPECT_EQ(sim.MapRotation(6), detail::Quat(0, 0, -s, s));
  EXPECT_EQ(sim.MapRotation(5), detail::Quat(s, 0, 0, s));
  EXPECT_EQ(sim.MapRotation(3), detail::Quat(0, 0, 1, 0));
  EXPECT_THROW((void)sim.MapRotation(7), std::out_of_range);
  EXPECT_THROW((void)sim.MapRotation(0), std::out_of_range);
}

TEST_F(PooledTest, CheatTurnsADieRestingOnFromToRestOnToForAll36Pairs) {
  Scene scene;
  auto& object = scene.CreateObject("Die");
  auto& sides = object.AddComponent<DieSides>();
  sides.SetSides(DieSides::SixSidedLayout());
  FrameWindow* window = SimulationPooler::GetObject<FrameWindow>()->Set(0, 1);
  for (int from = 1; from <= 6; ++from) {
    for (int to = 1; to <= 6; ++to) {
      DieSimulation sim;
      // Resting on `from`, with some yaw about world up.
      glm::quat yaw = glm::angleAxis(glm::radians(13.0f * static_cast<float>(from * 6 + to)), glm::vec3(0, 1, 0));
      // MapRotation applies first and brings the face up; the yaw about world up then leaves it
      // there. The cheat must work whatever the heading.
      object.transform().SetRotation(yaw * sim.MapRotation(from));
      ASSERT_EQ(sides.GetDieSideMatchInfo().closestMatch->values[0], from);

      sim.SetCheat(from, to, *window);
      EXPECT_TRUE(sim.hasCheatToBeConsumed);
      // Halfway through a window the die has turned half of the shorter arc (45 or 90 degrees).
      glm::quat half = detail::Nlerp(glm::quat(1, 0, 0, 0), sim.GetCheatRotation(), 0.5f);
      EXPECT_LE(glm::degrees(glm::angle(half)), 90.0f + 1e-3f) << "cheat " << from << "->" << to;
      // The cheat is multiplied on the right, so it acts in the die's own frame before the resting
      // rotation. On the left it would turn about world axes and the outcome would depend on the
      // yaw.
      object.transform().SetRotation(object.transform().Rotation() * sim.GetCheatRotation());
      DieSideMatchInfo info = sides.GetDieSideMatchInfo();
      EXPECT_EQ(info.closestMatch->values[0], to) << "cheat " << from << "->" << to;
      EXPECT_TRUE(info.isExactMatch) << "cheat " << from << "->" << to;
      if (from == to) {
        EXPECT_TRUE(SameRotation(sim.GetCheatRotation(), glm::quat(1, 0, 0, 0)));
      }
    }
  }
  window->Recycle();
}

// The four turns to a face differ by quarter turns about that face's axis: each leaves the die
// resting with the target up, the first is SetCheat's, no two are the same rotation.
TEST_F(PooledTest, FourTurnsEndOnTheTargetFace) {
  Scene scene;
  auto& object = scene.CreateObject("Die");
  auto& sides = object.AddComponent<DieSides>();
  sides.SetSides(DieSides::SixSidedLayout());
  FrameWindow window;
  window.Set(0, 4);
  for (int from = 1; from <= 6; ++from) {
    for (int to = 1; to <= 6; ++to) {
      DieSimulation sim;
      sim.SetCheat(from, to, window);
      const std::array<glm::quat, 4> turns = sim.CheatTurns(from, to);
      EXPECT_TRUE(SameRotation(turns[0], sim.GetCheatRotation())) << from << "->" << to;
      for (std::size_t k = 0; k < turns.size(); ++k) {
        // w is the cosine of half the angle, so a value of zero or more means a turn of at most
        // 180 degrees.
        EXPECT_GE(turns[k].w, 0.0f) << "the shorter way round";
        object.transform().SetRotation(sim.MapRotation(from) * turns[k]);
        EXPECT_EQ(sides.GetDieSideMatchInfo().closestMatch->values[0], to) << from << "->" << to << " turn " << k;
        EXPECT_TRUE(sides.GetDieSideMatchInfo().isExactMatch);
        for (std::size_t j = 0; j < k; ++j) EXPECT_FALSE(SameRotation(turns[j], turns[k])) << from << "->" << to;
        // SetCheatTurn replaces the rotation chosen by SetCheat. The exact comparison shows that
        // the turn is stored as given, without being normalised or having its sign flipped.
        sim.SetCheatTurn({turns[k], 0.0f, 0.0f});
        EXPECT_EQ(sim.GetCheatRotation(), turns[k]);
      }
    }
  }
}

// Without an ease the die turns at one even rate over the window; a half turn given with the
// other sign goes the other way round to the same end.
TEST_F(PooledTest, UneasedTurnRunsAtAnEvenRateEitherWayRound) {
  DieSimulation sim;
  FrameWindow window;
  sim.SetCheat(4, 3, *window.Set(10, 20));
  const glm::quat half = sim.GetCheatRotation();
  for (float sign : {1.0f, -1.0f}) {
    sim.SetCheatTurn({half * sign, 0.0f, 0.0f});
    for (int count = 10; count <= 20; ++count) {
      const glm::quat blend = sim.BlendAt(count);
      // A half turn spread over ten counts is 18 degrees per count, starting from zero at count
      // 10.
      EXPECT_NEAR(glm::degrees(glm::angle(blend)), 18.0f * static_cast<float>(count - 10), 1e-2f) << "count " << count;
    }
    // The axis is compared at the middle, where the turn is 90 degrees. At the end both signs
    // reach the same rotation and could no longer be told apart.
    const glm::quat quarter = sim.BlendAt(15);
    const glm::vec3 axis = glm::axis(quarter);
    const glm::vec3 own = glm::normalize(glm::vec3(half.x, half.y, half.z));
    EXPECT_NEAR(glm::dot(axis, own), sign, 1e-4f) << "turns about the half turn's axis the way its sign says";
    EXPECT_TRUE(SameRotation(sim.BlendAt(21), half));
  }
  // Eased over a fifth at each end: slow at first, then the even rate, slow again at the end.
  sim.SetCheatTurn({half, 0.2f, 0.2f});
  // Easing over a fifth at each end costs half of each ramp, so the even rate rises to 180 / 0.8 =
  // 225 degrees per window. At count 11, a tenth of the way in, the ramp has covered 225 * 0.01 /
  // 0.4 = 5.625 degrees; at count 15 the turn has reached 90.
  const float rate = 180.0f / (1.0f - 0.2f);
  EXPECT_NEAR(glm::degrees(glm::angle(sim.BlendAt(11))), rate * 0.1f * 0.1f / 0.4f, 1e-2f);
  EXPECT_NEAR(glm::degrees(glm::angle(sim.BlendAt(15))), rate * (0.5f - 0.1f), 1e-2f);
}

TEST_F(PooledTest, WithoutCheatOrWithIdentityCheatPlaybackEqualsTheRecording) {
  for (bool identityCheat : {false, true}) {
    DieSimulation sim;
    std::vector<glm::quat> recorded = Record(sim, 30);
    FrameWindow window;
    window.Set(5, 12);
    // Turning face 3 to face 3 gives the identity, so blending runs over the window but must leave
    // the frames as recorded.
    if (identityCheat) sim.SetCheat(3, 3, window);
    std::vector<glm::quat> played = Play(sim);
    ASSERT_EQ(played.size(), recorded.size());
    for (std::size_t i = 0; i < played.size(); ++i)
      EXPECT_TRUE(SameRotation(played[i], recorded[i])) << "frame " << i << " identity cheat " << identityCheat;
    EXPECT_EQ(sim.SimulatedFramesCount(), 30);
  }
}

TEST_F(PooledTest, WindowBlendsTheCheatInByCount) {
  struct Case {
    int start, end;
  };
  // An ordinary window, one of zero length, and one that opens before the first frame. In the
  // last, count 1 is already a third of the way in.
  for (Case c : {Case{10, 20}, Case{5, 5}, Case{0, 3}}) {
    DieSimulation sim;
    std::vector<glm::quat> recorded = Record(sim, 30);
    FrameWindow* window = SimulationPooler::GetObject<FrameWindow>()->Set(c.start, c.end);
    sim.SetCheat(2, 6, *window);
    // The window goes back to the pool and is reused at once: the recording kept its numbers.
    window->Recycle();
    SimulationPooler::GetObject<FrameWindow>()->Set(100, 200)->Recycle();
    EXPECT_EQ(sim.CheatStartFrame(), c.start);
    EXPECT_EQ(sim.CheatEndFrame(), c.end);

    glm::quat cheat = sim.GetCheatRotation();
    std::vector<glm::quat> played = Play(sim);
    // Counts start at 1 for the first frame played, hence the index count - 1.
    for (int count = 1; count <= 30; ++count) {
      const glm::quat& got = played[static_cast<std::size_t>(count - 1)];
      const glm::quat& rec = recorded[static_cast<std::size_t>(count - 1)];
      float t;
      // A zero-length window is a step, handled apart to avoid dividing by zero: with 5..5, count
      // 5 is untouched and count 6 carries the whole cheat.
      if (c.start == c.end) t = count <= c.start ? 0.0f : 1.0f;
      else t = glm::clamp(static_cast<float>(count - c.start) / static_cast<float>(c.end - c.start), 0.0f, 1.0f);
      // Eased in and out: the turn's speed grows evenly to the middle and falls evenly to the end.
      float eased = t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
      glm::quat want = rec * detail::Slerp(glm::quat(1, 0, 0, 0), cheat, eased);
      EXPECT_TRUE(SameRotation(got, want)) << "window " << c.start << ".." << c.end << " count " << count;
      // Outside the blend the comparison is exact instead of going through SameRotation, so not
      // even rounding from the interpolation is accepted at either end.
      if (t == 0.0f) {
        EXPECT_EQ(got, rec) << "count " << count << " before the window is untouched";
      }
      if (t == 1.0f) {
        EXPECT_EQ(got, rec * cheat) << "count " << count << " carries the whole cheat";
      }
    }
  }
  // The middle of a 10..20 window is half the turn: 90 degrees of the 180-degree cheat 4 -> 3;
  // a fifth of the way in (count 12), 8 % of it: the turn starts slowly.
  DieSimulation sim;
  // The recorded frames are identity rotations, so what is played back is the cheat's share alone.
  for (int i = 0; i < 20; ++i) sim.AddSnapShot(SimulationPooler::GetObject<DieSnapshot>()->Set({}, glm::quat(1, 0, 0, 0)));
  FrameWindow window;
  sim.SetCheat(4, 3, *window.Set(10, 20));
  // Eleven frames are skipped, which makes the next one count 12: t = 0.2, eased to 2 * 0.04 =
  // 0.08, and 0.08 * 180 = 14.4 degrees.
  for (int i = 0; i < 11; ++i) sim.GetNextFrame()->Recycle();
  DieSnapshot* early = sim.GetNextFrame();
  EXPECT_NEAR(glm::degrees(glm::angle(early->rotation)), 14.4f, 1e-2f);
  early->Recycle();
  sim.GetNextFrame()->Recycle();
  sim.GetNextFrame()->Recycle();
  // Counts 13 and 14 were passed over, so this is count 15, with t = 0.5.
  DieSnapshot* mid = sim.GetNextFrame();
  EXPECT_NEAR(glm::degrees(glm::angle(mid->rotation)), 90.0f, 1e-3f);
  EXPECT_EQ(mid->position, glm::vec3(0));
  mid->Recycle();
}

TEST_F(PooledTest, ExhaustedPoolMakesNewObjectsAndGrowsOnRecycle) {
  // The fixture's pool must go first, since a second InitPool for the same class throws. Two
  // objects are few enough to run the pool dry.
  SimulationPooler::RemovePool<DieSnapshot>();
  SimulationPooler::InitPool<DieSnapshot>(2);
  DieSnapshot* a = SimulationPooler::GetObject<DieSnapshot>();
  DieSnapshot* b = SimulationPooler::GetObject<DieSnapshot>();
  EXPECT_EQ(SimulationPooler::FreeCount<DieSnapshot>(), 0u);
  DieSnapshot* c = SimulationPooler::GetObject<DieSnapshot>();
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  c->Recycle();
  a->Recycle();
  b->Recycle();
  EXPECT_EQ(SimulationPooler::FreeCount<DieSnapshot>(), 3u);
  // First in, first out; the objects are not cleared.
  c->Set({1, 2, 3}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(SimulationPooler::GetObject<DieSnapshot>(), c);
  EXPECT_EQ(c->position, glm::vec3(1, 2, 3));
  EXPECT_EQ(SimulationPooler::GetObject<DieSnapshot>(), a);
  a->Recycle();
  c->Recycle();
  // Each class goes back to its own pool.
  std::size_t windows = SimulationPooler::FreeCount<FrameWindow>();
  SimulationPooler::GetObject<FrameWindow>()->Recycle();
  EXPECT_EQ(SimulationPooler::FreeCount<FrameWindow>(), windows);
  EXPECT_EQ(SimulationPooler::FreeCount<DieSnapshot>(), 3u);
}

// A class that is never given a pool, used to reach the errors for a missing one.
struct Unpooled {};

TEST_F(PooledTest, MissingAndDuplicatePoolsAreErrorsNamingTheClass) {
  try {
    (void)SimulationPooler::GetObject<Unpooled>();
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No pool for key 'Unpooled'");
  }
  Unpooled u;
  // Caught by hand because EXPECT_THROW would check the type of the exception but not its text.
  try {
    SimulationPooler::Recycle(&u);
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No pool for key 'Unpooled'");
  }
  EXPECT_THROW(SimulationPooler::InitPool<DieSnapshot>(1), std::logic_error);
  SimulationPooler::RemovePool<FrameWindow>();
  try {
    (void)SimulationPooler::GetObject<FrameWindow>();
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No pool for key 'FrameWindow'");
  }
  // The pool removed above is created again so that TearDown finds both in place.
  SimulationPooler::InitPool<FrameWindow>(1);
}

TEST_F(PooledTest, RecycleAllAndDestructionReturnQueuedFrames) {
  std::size_t before = SimulationPooler::FreeCount<DieSnapshot>();
  {
    DieSimulation sim;
    Record(sim, 10);
    EXPECT_EQ(SimulationPooler::FreeCount<DieSnapshot>(), before - 10);
    // The frame taken out is returned by its reader, and RecycleAll returns only the nine still
    // queued. Returning it twice would push the free count above the starting value.
    sim.GetNextFrame()->Recycle();
    sim.RecycleAll();
    EXPECT_FALSE(sim.HasNextFrame());
    EXPECT_EQ(SimulationPooler::FreeCount<DieSnapshot>(), before);
    // These four are left in the queue on purpose: the destructor has to give them back at the end
    // of the scope.
    Record(sim, 4);
  }
  EXPECT_EQ(SimulationPooler::FreeCount<DieSnapshot>(), before);
  FrameWindow w;
  EXPECT_EQ(w.Set(3, 3)->Length(), 0);
  // Length is end minus start, so 3..9 gives 6 steps although it spans seven counts.
  EXPECT_EQ(w.Set(3, 9)->Length(), 6);
}

}  // namespace
}  // namespace tumbo
