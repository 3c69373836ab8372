/*
 * Rolls dice through a seeded table scene and checks the way from the pre-simulation to the end of
 * the playback: how many steps are recorded, in which window a rigged die is turned, and which
 * faces are shown at the end. Roll() finishes the pre-simulation before it returns, so the report
 * and the queued frames can be read right after it. The frames run afterwards play that queue, so
 * a test that needs the recordings copies them first. Scenes take a seed, and several expectations
 * hold only for the throws which that seed gives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <glm/gtx/string_cast.hpp>

#include "EngineTestScene.h"
#include "engine/DieSimulation.h"
#include "engine/DieSnapshot.h"
#include "engine/PhysicsDieVisual.h"
#include "engine/SimulationPooler.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "records/RuleRecords.h"

namespace tumbo {
namespace {

using testing::TableScene;

// A pose held by value, so it stays readable after the playback has used up the frame it was
// copied from.
struct Frame {
  glm::vec3 position;
  glm::quat rotation;
};

// The recordings handed to the dice, frame by frame, as they stand before playback.
std::vector<std::vector<Frame>> Recordings(const DiceController& table) {
  // The outer list follows the order of ActiveDice(), so entry d belongs to ActiveDice()[d] as
  // long as the dice are not changed in between.
  std::vector<std::vector<Frame>> out;
  for (PhysicsDie* die : table.ActiveDice()) {
    std::vector<Frame> frames;
    // Dereferenced without a check, so this may be called only while each active die has a
    // simulation, which is after Roll() and before the playback ends.
    const DieSimulation& sim = *die->GetSimulation();
    for (std::size_t i = 0; i < sim.QueuedFrames(); ++i)
      frames.push_back({sim.QueuedFrame(i).position, sim.QueuedFrame(i).rotation});
    out.push_back(std::move(frames));
  }
  return out;
}

// The cast is unchecked: type must be one of the four sum classes, since a combination class here
// would be undefined behaviour. The sum is not checked against n, which lets a test ask for an
// impossible one.
RulePtr MakeSumKind(RuleClass type, int n, int sum) {
  RulePtr rule = MakeRule(type);
  rule->numberOfDice = n;
  static_cast<BaseSumRule&>(*rule).sum = sum;
  return rule;
}

// As above for the two combination classes, whose records derive from BaseCombinationRule.
RulePtr MakeComboKind(RuleClass type, int n, std::vector<int> combination) {
  RulePtr rule = MakeRule(type);
  rule->numberOfDice = n;
  static_cast<BaseCombinationRule&>(*rule).combination.assign(combination.begin(), combination.end());
  return rule;
}

// The state Roll() must leave behind when dice are in play: working maps empty, the scene stepping
// by itself again, and a recording waiting on each die. It does not suit a table with a disabled
// die, as it wants the rolling dice to equal the active ones.
void ExpectHandedOver(const DiceController& table, Scene& scene) {
  EXPECT_TRUE(table.WorkingMapsEmpty());
  EXPECT_TRUE(scene.AutoSimulation());
  EXPECT_EQ(table.RollingDice(), table.ActiveDice());
  for (PhysicsDie* die : table.ActiveDice()) {
    // Fatal, because the next lines use the pointer. It leaves only this helper, and the calling
    // test goes on.
    ASSERT_NE(die->GetSimulation(), nullptr);
    EXPECT_TRUE(die->GetSimulation()->HasNextFrame());
    EXPECT_TRUE(die->visual->HasSimulation());
  }
}

TEST(RiggedRoll, FreeRollReplaysTheRecordingExactly) {
  TableScene t;
  t.Start();
  t.table->SetAmountOfDice(3);
  std::vector<std::string> events;
  t.table->AddOnRollStarted([&] {
    events.push_back("started");
    // The listener runs inside Roll(), before the table switches off automatic stepping for the
    // pre-simulation and before it counts as rolling.
    EXPECT_TRUE(t.scene.AutoSimulation()) << "raised before anything else";
    EXPECT_FALSE(t.table->IsRolling());
  });
  t.table->AddOnRollEnded([&] { events.push_back("ended"); });

  t.table->Roll(nullptr);
  ExpectHandedOver(*t.table, t.scene);
  // The end is not raised by Roll() itself; it has to wait for the playback.
  EXPECT_EQ(events, std::vector<std::string>{"started"});
  const RollReport& report = t.table->LastRoll();
  EXPECT_TRUE(report.rigged.empty());
  EXPECT_FALSE(report.rigApplied);
  // Copied before any frame runs, because the loop below compares against frames that the playback
  // has by then taken from the queue.
  std::vector<std::vector<Frame>> recorded = Recordings(*t.table);
  for (const auto& frames : recorded) EXPECT_EQ(static_cast<int>(frames.size()), report.steps);

  // Each physics step shows the next recorded frame, untouched.
  for (int step = 0; step < report.steps; ++step) {
    t.Frames(1);
    for (std::size_t d = 0; d < recorded.size(); ++d) {
      const Transform& twin = t.table->ActiveDice()[d]->visual->transform();
      const Frame& f = recorded[d][static_cast<std::size_t>(step)];
      // Positions are compared bit for bit, since the playback should copy them. The rotation goes
      // through the absolute dot product, because q and -q are the same rotation.
      ASSERT_EQ(twin.Position(), f.position) << "die " << d << " step " << step;
      ASSERT_NEAR(std::abs(glm::dot(twin.Rotation(), f.rotation)), 1.0f, 1e-6f) << "die " << d << " step " << step;
    }
  }
  // The last recorded frame is shown first, and the roll ends one frame later.
  t.Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"started", "ended"}));
  EXPECT_EQ(t.Faces(), report.natural);
  // Ten idle frames more show that the end is raised once and not again on each frame without a
  // recording.
  t.Frames(10);
  EXPECT_EQ(events.size(), 2u);

  auto rolls = t.env.analytics->Events();
  ASSERT_FALSE(rolls.empty());
  EXPECT_EQ(rolls.back().name, "dice_roll");
  // The whole list is compared, so the order of the parameters counts too. A roll without a rule
  // still reports cheats as enabled, but not as used.
  EXPECT_EQ(rolls.back().params,
            (std::vector<AnalyticsParam>{{"dice_amount", std::int64_t{3}}, {"cheats_enabled", "true"}, {"cheat_roll", "false"}}));
}

TEST(RiggedRoll, PreSimulationStopsAfterTheThirdAllAsleepStep) {
  // The seeds are 101, 104 and 106, so each dice count gets its own throw.
  for (int n : {1, 4, 6}) {
    TableScene t({}, 100 + static_cast<std::uint64_t>(n));
    t.Start();
    t.table->SetAmountOfDice(n);
    int observed = 0;
    int asleepSteps = 0;
    bool lastAsleep = false;
    // The observer is called once after each step with a number counted from 0. A second throw
    // would start again at 0 while observed went on, so the comparison needs a roll without
    // rethrows, which is checked below.
    t.table->SetPreSimulationObserver([&](int frame) {
      EXPECT_EQ(frame, observed);
      ++observed;
      lastAsleep = true;
      for (PhysicsDie* die : t.table->ActiveDice()) lastAsleep = lastAsleep && die->dieRigidBody->IsSleeping();
      asleepSteps += lastAsleep ? 1 : 0;
    });
    t.table->Roll(nullptr);
    EXPECT_EQ(t.table->LastRoll().rethrows, 0) << n << " dice";
    EXPECT_EQ(observed, t.table->LastRoll().steps) << n << " dice";
    // Three in total, and lastAsleep shows that the third was also the last step: the
    // pre-simulation adds none after it.
    EXPECT_EQ(asleepSteps, 3) << n << " dice";
    EXPECT_TRUE(lastAsleep) << n << " dice";
    EXPECT_LT(t.table->LastRoll().steps, DiceController::kMaxPreSimulationSteps);
  }
}

// The count of all-asleep steps is never reset: a die that wakes after the first one does not make
// the pre-simulation wait for three more in a row.
TEST(RiggedRoll, RestCountKeepsCountingWhenADieWakesAgain) {
  TableScene t({}, 31);
  t.Start();
  t.table->SetAmountOfDice(2);
  int asleepSteps = 0;
  int awakeAfterFirst = 0;
  bool lastAsleep = false;
  // The observer may change the bodies between two steps, which this test uses to wake a die in
  // the middle of the pre-simulation.
  t.table->SetPreSimulationObserver([&](int) {
    lastAsleep = true;
    for (PhysicsDie* die : t.table->ActiveDice()) lastAsleep = lastAsleep && die->dieRigidBody->IsSleeping();
    // Tested before the count goes up on the next line, so it sees only the steps after the first
    // all-asleep one.
    if (!lastAsleep && asleepSteps > 0) ++awakeAfterFirst;
    // The count reaches 1 just once, so the die is woken a single time. With the steps asleep,
    // awake, awake, asleep, asleep the count ends at 3, although only two of them came in a row at
    // the end.
    if (lastAsleep && ++asleepSteps == 1) t.table->ActiveDice()[0]->dieRigidBody->WakeUp();
  });
  t.table->Roll(nullptr);
  ASSERT_EQ(t.table->LastRoll().rethrows, 0);
  EXPECT_GT(awakeAfterFirst, 0) << "the woken die should have kept the dice from resting for a while";
  EXPECT_EQ(asleepSteps, 3);
  EXPECT_TRUE(lastAsleep);
}

// Each rigged die turns in its longest closed collision-free window, the earliest of equally long
// ones. The windows are rebuilt here from the contacts seen after every pre-simulation step; rolls
// go on until a die has had two longest windows of the same length (about one die in 150).
TEST(RiggedRoll, CheatUsesTheLongestWindowTheEarliestAmongEqualOnes) {
  TableScene t({}, 555);
  t.Start();
  t.table->SetAmountOfDice(6);
  int rigged = 0, ties = 0;
  // At least 12 rolls run. After that the loop stops at the first tie, or at 400 rolls, where the
  // check at the end reports that none was found.
  for (int roll = 0; roll < 400 && (roll < 12 || ties == 0); ++roll) {
    std::vector<std::vector<std::pair<int, int>>> windows(6);
    // -1 means that the die has no window open.
    std::vector<int> open(6, -1);
    t.table->SetPreSimulationObserver([&](int j) {
      // Step 0 comes again when the dice are rethrown within one Roll(), so the windows of the
      // dropped throw are cleared and the last throw alone is compared.
      if (j == 0) {
        for (auto& w : windows) w.clear();
        std::fill(open.begin(), open.end(), -1);
      }
      for (std::size_t i = 0; i < 6; ++i) {
        const bool colliding = t.table->ActiveDice()[i]->IsColliding();
        if (!colliding && open[i] < 0) open[i] = j;
        // A window closes at the step before the contact: free from step 4 and touching at step 10
        // gives (4, 9). One still open when the pre-simulation ends is never added, so it cannot
        // be chosen.
        if (colliding && open[i] >= 0) {
          windows[i].emplace_back(open[i], j - 1);
          open[i] = -1;
        }
      }
    });
    // The targets run through the even sums from 6 to 30, all possible with six dice.
    RulePtr rule = MakeSumKind(RuleClass::SumRule, 6, 6 + (roll % 13) * 2);
    t.table->Roll(rule.get());
    ASSERT_TRUE(t.table->LastRoll().rigApplied) << "roll " << roll;
    for (const RollReport::RiggedDie& r : t.table->LastRoll().rigged) {
      const auto& list = windows[static_cast<std::size_t>(r.die)];
      ASSERT_FALSE(list.empty());
      auto best = list.front();
      // The strict comparison keeps the earlier of two equal windows: (3, 8) stays when (20, 25)
      // follows, as both differ by 5.
      for (const auto& w : list)
        if (best.second - best.first < w.second - w.first) best = w;
      int equal = 0;
      for (const auto& w : list) equal += (w.second - w.first) == (best.second - best.first) ? 1 : 0;
      ties += equal > 1 ? 1 : 0;
      EXPECT_EQ(std::make_pair(r.windowStart, r.windowEnd), best) << "roll " << roll << " die " << r.die;
      ++rigged;
    }
    // The recording is dropped unplayed, as the windows are known once Roll() returns; this keeps
    // hundreds of rolls quick.
    t.table->StopRolling();
  }
  EXPECT_GT(rigged, 30);
  EXPECT_GT(ties, 0) << "no die had two equally long longest windows";
}

TEST(RiggedRoll, TwinEndsExactlyOnThePhysicalDieTurnedByTheCheat) {
  TableScene t({}, 7);
  t.Start();
  t.table->SetAmountOfDice(4);
  RulePtr rule = MakeSumKind(RuleClass::SumRule, 4, 22);
  t.table->Roll(rule.get());
  ASSERT_TRUE(t.table->LastRoll().rigApplied);
  ASSERT_FALSE(t.table->LastRoll().rigged.empty());
  std::vector<PhysicsDie*> dice = t.table->ActiveDice();
  // Overwritten on each frame while a die has its simulation, so in the end it holds the last pose
  // that was played.
  std::vector<Frame> lastPlayed(dice.size());
  std::vector<Frame> afterCheat(dice.size());
  bool ended = false;
  t.table->AddOnRollEnded([&] { ended = true; });
  // The limit turns a playback that never ends into a failed check instead of a hanging test.
  for (int frame = 0; frame < 3000 && !ended; ++frame) {
    t.Frames(1);
    for (std::size_t i = 0; i < dice.size(); ++i) {
      // The physical die is turned during the first frame, long before its twin arrives there.
      // That pose is kept as the target, and the turn must not wake the body, or it could drift
      // away from it.
      if (frame == 0) {
        EXPECT_FALSE(dice[i]->GetSimulation()->hasCheatToBeConsumed) << "turned in the first frame";
        EXPECT_TRUE(dice[i]->dieRigidBody->IsSleeping()) << "die " << i << " turned in place sleeps on";
        afterCheat[i] = {dice[i]->transform().Position(), dice[i]->transform().Rotation()};
      }
      if (dice[i]->GetSimulation())
        lastPlayed[i] = {dice[i]->visual->transform().Position(), dice[i]->visual->transform().Rotation()};
    }
  }
  ASSERT_TRUE(ended);
  for (std::size_t i = 0; i < dice.size(); ++i) {
    EXPECT_NEAR(glm::length(lastPlayed[i].position - afterCheat[i].position), 0.0f, 1e-5f) << "die " << i;
    EXPECT_NEAR(std::abs(glm::dot(lastPlayed[i].rotation, afterCheat[i].rotation)), 1.0f, 1e-6f)
        << "die " << i << ": " << glm::to_string(lastPlayed[i].rotation) << " vs " << glm::to_string(afterCheat[i].rotation);
  }
  EXPECT_EQ(t.table->GetScore(), 22);
  EXPECT_EQ(t.Faces(), t.table->LastRoll().planned);
}

// Seeded rigged rolls through the real scene, spread over every rule kind and dice count: each
// shown roll holds when the playback has ended and still when the dice are asleep.
TEST(RiggedRoll, SeededRiggedRollsAllHold) {
  // One scene serves all rolls, so each throw starts from where the dice lay after the one before,
  // and a change to one roll alters those that follow.
  TableScene t({}, 2024);
  t.Start();
  Rng pick(99);
  int rolls = 0, rethrows = 0;
  const RuleClass kinds[] = {RuleClass::SumRule,        RuleClass::SumAvoidRule,    RuleClass::SumGreaterRule,
                             RuleClass::SumLessRule,    RuleClass::CombinationRule, RuleClass::CombinationAvoidRule};
  for (int round = 0; round < 34; ++round) {
    for (RuleClass kind : kinds) {
      // Over six rounds in a row each kind meets every dice count from 1 to 6, because the round
      // shifts the remainder by one each time.
      const int n = 1 + (round + static_cast<int>(kind)) % 6;
      RulePtr rule;
      if (kind == RuleClass::CombinationRule || kind == RuleClass::CombinationAvoidRule) {
        // The upper bounds passed to Next are one past the largest value wanted: up to n faces,
        // each from 1 to 6, and below sums from n to 6n. This keeps each rule possible for its
        // dice.
        std::vector<int> combination(static_cast<std::size_t>(pick.Next(1, n + 1)));
        for (int& v : combination) v = pick.Next(1, 7);
        rule = MakeComboKind(kind, n, combination);
      } else {
        rule = MakeSumKind(kind, n, pick.Next(n, 6 * n + 1));
      }
      t.table->SetAmountOfDice(n);
      t.table->Roll(rule.get());
      ExpectHandedOver(*t.table, t.scene);
      const RollReport& report = t.table->LastRoll();
      ASSERT_TRUE(report.rigApplied) << rule->ClassName() << " with " << n << " dice, round " << round;
      rethrows += report.rethrows;
      ASSERT_TRUE(t.RunUntilRollEnded()) << "round " << round;
      std::vector<int> faces = t.Faces();
      ASSERT_TRUE(RuleHolds(*rule, faces)) << rule->ClassName() << " with " << n << " dice, round " << round
                                           << ": natural " << ::testing::PrintToString(report.natural) << " final "
                                           << ::testing::PrintToString(faces);
      // The twin has reached its end, but the physical dice may still move. The second check would
      // catch a face that changes after the roll was reported.
      ASSERT_TRUE(t.RunUntilDiceAsleep());
      ASSERT_TRUE(RuleHolds(*rule, t.Faces())) << "at rest, round " << round;
      ++rolls;
    }
  }
  // 34 rounds of 6 kinds.
  EXPECT_EQ(rolls, 204);
  RecordProperty("rethrows", rethrows);
}

// With no speed and no spin the die stays in contact with the floor, so there is no collision-free
// window to turn it in.
TEST(RiggedRoll, DieThatNeverLeavesTheFloorIsShownUnriggedAfterTheRethrows) {
  DiceTableDesc desc;
  desc.throwSettings.minVelocity = desc.throwSettings.maxVelocity = 0.0f;
  desc.throwSettings.minAngularVelocity = desc.throwSettings.maxAngularVelocity = 0.0f;
  TableScene t(desc);
  t.Start();
  // Lets the die come to rest before its face is read.
  t.Frames(20);
  int face = t.Faces()[0];
  // Asks for a face other than the one showing, 3 becoming 4 and 6 becoming 1, since the throw
  // would otherwise fulfil the rule by itself.
  RulePtr rule = MakeSumKind(RuleClass::SumRule, 1, face == 6 ? 1 : face + 1);
  t.table->Roll(rule.get());
  const RollReport& report = t.table->LastRoll();
  EXPECT_EQ(report.rethrows, DiceController::kMaxRethrows);
  EXPECT_FALSE(report.rigApplied);
  EXPECT_TRUE(report.rigged.empty());
  ExpectHandedOver(*t.table, t.scene);
  ASSERT_TRUE(t.RunUntilRollEnded());
  EXPECT_EQ(t.Faces()[0], face);
  // The event tells whether the rig was applied, not whether a rule was given.
  EXPECT_EQ(t.env.analytics->Events().back().params.back(), (AnalyticsParam{"cheat_roll", "false"}));
}

// A body that cannot sleep never adds to the rest count, so every throw runs into the step limit.
TEST(RiggedRoll, DiceStillMovingAtTheStepLimitAreThrownAgainThenShown) {
  DiceTableDesc desc;
  desc.dieBody.canSleep = false;
  TableScene t(desc);
  t.Start();
  t.table->Roll(nullptr);
  const RollReport& report = t.table->LastRoll();
  EXPECT_EQ(report.steps, DiceController::kMaxPreSimulationSteps);
  EXPECT_EQ(report.rethrows, DiceController::kMaxRethrows);
  ExpectHandedOver(*t.table, t.scene);
  // The queue holds a single throw's worth of frames, so those of the earlier throws were
  // discarded and not put in front.
  EXPECT_EQ(static_cast<int>(t.table->ActiveDice()[0]->GetSimulation()->QueuedFrames()), DiceController::kMaxPreSimulationSteps);
  t.table->StopRolling();
  EXPECT_FALSE(t.table->IsRolling());
}

// Two dice reach 12 at most, so 13 cannot be met. The roll then goes on as a free one and shows
// its natural faces.
TEST(RiggedRoll, RuleThatDoesNotFitTheDiceIsLeftOut) {
  TableScene t;
  t.Start();
  t.table->SetAmountOfDice(2);
  RulePtr rule = MakeSumKind(RuleClass::SumRule, 2, 13);
  t.table->Roll(rule.get());
  EXPECT_FALSE(t.table->LastRoll().rigApplied);
  ExpectHandedOver(*t.table, t.scene);
  ASSERT_TRUE(t.RunUntilRollEnded());
  EXPECT_EQ(t.Faces(), t.table->LastRoll().natural);
}

TEST(RiggedRoll, RollWithEveryDieOutOfPlayEndsAtOnce) {
  TableScene t;
  t.Start();
  t.table->ToggleDisableDie(*t.table->ActiveDice()[0]);
  int ended = 0;
  t.table->AddOnRollEnded([&] { ++ended; });
  t.table->Roll(nullptr);
  // Already raised when Roll() returns, with no frame run, as no die has a recording to play.
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(t.scene.AutoSimulation());
  EXPECT_EQ(t.table->LastRoll().steps, 3);
}

// Mixes the bytes in the manner of FNV-1a, over bit patterns and not values: 0.0 and -0.0 differ,
// as do q and -q. The list lengths are not mixed in, which is why the golden test compares the
// step count as well.
std::uint64_t HashRecordings(const std::vector<std::vector<Frame>>& recordings) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      // Shifting takes the lowest byte first whatever the byte order of the machine.
      h ^= (bits >> (8 * i)) & 0xFFu;
      h *= 1099511628211ULL;
    }
  };
  for (const auto& frames : recordings)
    for (const Frame& f : frames) {
      for (int i = 0; i < 3; ++i) mix(f.position[i]);
      for (int i = 0; i < 4; ++i) mix(f.rotation[i]);
    }
  return h;
}

// The one golden test: a seeded roll gives the same faces and the same recorded motion on this
// build. When physics, throws or rigging change on purpose, update the expected values below.
TEST(RiggedRoll, GoldenSeededRoll) {
  TableScene t({}, 20261222);
  t.Start();
  t.table->SetAmountOfDice(6);
  RulePtr rule = MakeSumKind(RuleClass::SumRule, 6, 30);
  t.table->Roll(rule.get());
  const RollReport& report = t.table->LastRoll();
  // Hashed before the playback starts to empty the queues.
  std::uint64_t hash = HashRecordings(Recordings(*t.table));
  ASSERT_TRUE(t.RunUntilRollEnded());
  std::vector<int> final = t.Faces();

  // The natural faces add up to 20 and the final ones to the 30 asked for. Dice 0 and 2 keep their
  // 6, and the other four are turned.
  const std::vector<int> kNatural = {6, 4, 6, 2, 1, 1};
  const std::vector<int> kFinal = {6, 6, 6, 4, 6, 2};
  const int kSteps = 144;
  const std::uint64_t kHash = 0x33d0c77e5d3ad328ULL;
  // One joint check, so that a mismatch prints all the actual values at once, ready to be copied
  // into the constants above.
  EXPECT_TRUE(report.natural == kNatural && final == kFinal && report.steps == kSteps && hash == kHash)
      << "actual: natural " << ::testing::PrintToString(report.natural) << ", final " << ::testing::PrintToString(final)
      << ", steps " << report.steps << ", rethrows " << report.rethrows << ", hash 0x" << std::hex << hash;
}

}  // namespace
}  // namespace tumbo
