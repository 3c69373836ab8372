/*
 * Exercises the dice table in a headless scene: which dice are in play, where they are laid out,
 * which events are raised and how a roll is stopped. Most tests build a TableScene, start it,
 * bring the table to a known state and attach an EventLog just before the calls under test, so
 * that the log holds their events alone. ExpectLayout then compares the active dice with offsets
 * from the spawn point. Two small doubles stand in for the dice materials and the interface
 * raycast.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtx/string_cast.hpp>

#include "EngineTestScene.h"
#include "engine/DiceDisabler.h"
#include "engine/DiceLookTarget.h"
#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"
#include "engine/PhysicsDieVisual.h"
#include "engine/PointerOverUi.h"
#include "engine/SimulationPooler.h"

namespace tumbo {
namespace {

using testing::TableScene;

// Compares by index, so the order of the active dice counts as well as their places. The ASSERT on
// the count guards the indexing below, but it leaves just this function; the calling test goes on.
void ExpectLayout(DiceController& table, const std::vector<glm::vec3>& offsets) {
  ASSERT_EQ(table.GetAmountOfDice(), static_cast<int>(offsets.size()));
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    PhysicsDie* die = table.ActiveDice()[i];
    glm::vec3 want = table.SpawnPosition() + offsets[i];
    EXPECT_NEAR(glm::length(die->transform().Position() - want), 0.0f, 1e-3f)
        << "die " << i << " of " << offsets.size() << " at " << glm::to_string(die->transform().Position());
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; its
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(die->transform().Rotation(), DiceController::LayoutRotation())), 1.0f, 1e-6f);
  }
}

// Records the table's events in order.
struct EventLog {
  // The callbacks hold this object's address, so the log must not be copied or moved and must be
  // alive whenever the table raises an event.
  explicit EventLog(DiceController& table) {
    table.AddOnDiceCountChanged([this](int n) { lines.push_back("count " + std::to_string(n)); });
    table.AddOnRollStarted([this] { lines.push_back("started"); });
    table.AddOnRollEnded([this] { lines.push_back("ended"); });
  }
  std::vector<std::string> lines;
};

TEST(DiceTable, StartsWithOneDieAtTheSpawnPoint) {
  TableScene t;
  // Attached before Start, unlike in the other tests, to catch the count that starting the table
  // raises. All six dice exist by then, but none is in play.
  EventLog log(*t.table);
  EXPECT_EQ(t.table->Dice().size(), 6u);
  EXPECT_EQ(t.table->GetAmountOfDice(), 0);
  t.Start();
  EXPECT_EQ(log.lines, std::vector<std::string>{"count 1"});
  ExpectLayout(*t.table, {{0, 0, 0}});
  for (std::size_t i = 0; i < 6; ++i) {
    PhysicsDie* die = t.table->Dice()[i];
    EXPECT_EQ(die->Object().ActiveSelf(), i == 0) << "die " << i;
    EXPECT_EQ(die->Object().Parent(), &t.table->Object());
    EXPECT_EQ(die->visual->Object().Parent(), &t.table->Object());
  }
  // At least, not exactly: the pools are reached through static calls and are not tied to this
  // scene, so they may hold more than one table needs.
  EXPECT_GE(SimulationPooler::FreeCount<DieSnapshot>(), DiceController::kSnapshotPoolSize);
  EXPECT_GE(SimulationPooler::FreeCount<FrameWindow>(), DiceController::kWindowPoolSize);
}

TEST(DiceTable, LayoutsForEveryDiceCount) {
  // Entry n - 1 holds the places for n dice, in the order of the active dice. That order is part
  // of the check: with four dice the second column runs from z -1 to 1, with five from 1 to -1.
  const std::vector<std::vector<glm::vec3>> layouts = {
      {{0, 0, 0}},
      {{0, 0, -1}, {0, 0, 1}},
      {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 0}},
      {{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}},
      {{-1, 0, -2}, {-1, 0, 0}, {-1, 0, 2}, {1, 0, 1}, {1, 0, -1}},
      {{1, 0, -2}, {1, 0, 0}, {1, 0, 2}, {-1, 0, -2}, {-1, 0, 0}, {-1, 0, 2}},
  };
  TableScene t;
  t.Start();
  for (int n = 1; n <= 6; ++n) {
    t.table->SetAmountOfDice(n);
    ExpectLayout(*t.table, layouts[static_cast<std::size_t>(n - 1)]);
    for (std::size_t i = 0; i < 6; ++i)
      EXPECT_EQ(t.table->Dice()[i]->Object().ActiveSelf(), static_cast<int>(i) < n) << n << " dice, die " << i;
  }
}

TEST(DiceTable, AddAndRemoveAtTheLimitsStillRaiseAndLayOut) {
  TableScene t;
  t.Start();
  t.table->ActivateAllDice();
  EventLog log(*t.table);
  // Moves a die away first, so that the layout check fails unless AddDie lays the dice out even
  // with all six in play.
  t.table->ActiveDice()[0]->HardPosition({4, 0.5f, 4}, glm::quat(1, 0, 0, 0));
  t.table->AddDie();
  EXPECT_EQ(log.lines, std::vector<std::string>{"count 6"});
  ExpectLayout(*t.table, {{1, 0, -2}, {1, 0, 0}, {1, 0, 2}, {-1, 0, -2}, {-1, 0, 0}, {-1, 0, 2}});

  // Done before the log is cleared, so that its own event does not count among those of RemoveDie.
  t.table->SetAmountOfDice(1);
  log.lines.clear();
  t.table->RemoveDie();
  EXPECT_EQ(log.lines, std::vector<std::string>{"count 1"});
  // These three calls take the count from 1 to 2, 3 and back to 2. They alone appear in analytics;
  // the calls at the limits and the direct settings of the count do not.
  t.table->AddDie();
  t.table->AddDie();
  t.table->RemoveDie();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"count 1", "count 2", "count 3", "count 2"}));
  // Only real changes are reported to analytics.
  EXPECT_EQ(t.env.analytics->Names(), (std::vector<std::string>{"dice_added", "dice_added", "dice_removed"}));
}

TEST(DiceTable, TakingEveryDieOutGivesZeroAndResetBringsThemBack) {
  TableScene t;
  t.Start();
  t.table->SetAmountOfDice(3);
  EventLog log(*t.table);
  // A copy, because each toggle changes the table's list of active dice while the loop runs over
  // it.
  std::vector<PhysicsDie*> dice = t.table->ActiveDice();
  for (PhysicsDie* die : dice) t.table->ToggleDisableDie(*die);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"count 2", "count 1", "count 0"}));
  EXPECT_EQ(t.table->GetAmountOfDice(), 0);
  for (PhysicsDie* die : dice) {
    EXPECT_TRUE(die->IsDisabled());
    EXPECT_TRUE(die->Object().ActiveSelf()) << "a die out of play is still shown";
  }
  t.table->Reset();
  EXPECT_EQ(log.lines.back(), "count 3");
  EXPECT_EQ(t.table->DisabledDice().size(), 0u);
  for (PhysicsDie* die : dice) EXPECT_FALSE(die->IsDisabled());
  ExpectLayout(*t.table, {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 0}});
  EXPECT_EQ(t.env.analytics->Names().back(), "dice_reset");
}

TEST(DiceTable, DieBroughtBackJoinsTheEndOfTheLayout) {
  TableScene t;
  t.Start();
  t.table->SetAmountOfDice(3);
  PhysicsDie* first = t.table->ActiveDice()[0];
  glm::vec3 where = first->transform().Position();
  // The first call takes the die out and the second brings it back, now last of three. Its place
  // stays the same until ReorderDice moves it to the third slot, at (1, 0, 0).
  t.table->ToggleDisableDie(*first);
  t.table->ToggleDisableDie(*first);
  EXPECT_EQ(t.table->ActiveDice().back(), first);
  EXPECT_EQ(first->transform().Position(), where) << "toggling does not lay the dice out";
  t.table->ReorderDice();
  EXPECT_NEAR(glm::length(first->transform().Position() - (t.table->SpawnPosition() + glm::vec3(1, 0, 0))), 0.0f, 1e-5f);
}

TEST(DiceTable, ScoreIgnoresDiceOutOfPlay) {
  TableScene t;
  t.Start();
  t.table->SetAmountOfDice(3);
  const auto& dice = t.table->Dice();
  // Face 4 up on die 0, face 1 up on die 1, face 6 up on die 2.
  dice[0]->HardPosition({-1, 0.5f, -1}, glm::quat(1, 0, 0, 0));
  dice[1]->HardPosition({-1, 0.5f, 1}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  dice[2]->HardPosition({1, 0.5f, 0}, glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)));
  // 4 + 1 + 6 = 11; with the die showing 6 out of play, 5 remains.
  EXPECT_EQ(t.table->GetScore(), 11);
  t.table->ToggleDisableDie(*dice[2]);
  EXPECT_EQ(t.table->GetScore(), 5);
}

TEST(DiceTable, RollStoppedByAddDieEndsOnceBeforeTheCountChanges) {
  TableScene t;
  t.Start();
  t.table->SetAmountOfDice(2);
  EventLog log(*t.table);
  t.table->Roll(nullptr);
  // A few frames put the roll in the middle of its playback, which the ASSERT below confirms;
  // otherwise there would be nothing to stop.
  t.Frames(3);
  ASSERT_TRUE(t.table->IsRolling());
  t.table->AddDie();
  // Listeners must hear that the roll is over before they hear of the new count.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started", "ended", "count 3"}));
  EXPECT_FALSE(t.table->IsRolling());
  for (PhysicsDie* die : t.table->ActiveDice()) {
    // The die and its visual each refer to the recording, so both have to let go of it.
    EXPECT_EQ(die->GetSimulation(), nullptr);
    EXPECT_FALSE(die->visual->HasSimulation());
  }
  t.Frames(5);
  EXPECT_EQ(log.lines.size(), 3u) << "no second OnRollEnded";
}

// A die tapped out of play while its roll plays back is still rolling; every operation that stops
// the roll and lays the dice out again must end its playback too, or OnRollEnded never comes.
TEST(DiceTable, StoppingARollAlsoEndsTheDiceTakenOutOfPlayDuringIt) {
  // The count is what the table reports after the call. The die taken out is back in play before
  // the call takes effect: two dice are active, yet AddDie gives 3 + 1 = 4 and RemoveDie 3 - 1 =
  // 2.
  struct Case {
    const char* name;
    std::function<void(DiceController&)> run;
    int count;
  };
  const Case cases[] = {
      {"AddDie", [](DiceController& d) { d.AddDie(); }, 4},
      {"RemoveDie", [](DiceController& d) { d.RemoveDie(); }, 2},
      {"SetAmountOfDice", [](DiceController& d) { d.SetAmountOfDice(3); }, 3},
      {"ActivateAllDice", [](DiceController& d) { d.ActivateAllDice(); }, 6},
      {"Reset", [](DiceController& d) { d.Reset(); }, 3},
  };
  for (const Case& c : cases) {
    TableScene t;
    t.Start();
    t.table->SetAmountOfDice(3);
    t.table->Roll(nullptr);
    t.Frames(3);
    ASSERT_TRUE(t.table->IsRolling()) << c.name;
    // Comes before the log is attached, so its own count event is not recorded.
    t.table->ToggleDisableDie(*t.table->ActiveDice()[0]);
    EventLog log(*t.table);
    c.run(*t.table);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ended", "count " + std::to_string(c.count)})) << c.name;
    EXPECT_FALSE(t.table->IsRolling()) << c.name;
    // Goes over all six dice, not the active ones, so that a die left out of play with a recording
    // would be noticed.
    for (PhysicsDie* die : t.table->Dice()) {
      EXPECT_EQ(die->GetSimulation(), nullptr) << c.name;
      EXPECT_FALSE(die->visual->HasSimulation()) << c.name;
    }
    t.Frames(5);
    EXPECT_EQ(log.lines.size(), 2u) << c.name << ": no second OnRollEnded";
  }
}

// The dice materials owner as a storing double.
class StoringLook final : public Component, public DiceLookTarget {
 public:
  void SetDice(const std::vector<PhysicsDie*>& dice) override { received = dice; }
  std::vector<PhysicsDie*> received;
};

// The receiver is in the scene before the table is built, and the scene is not started here, so
// the hand-over has to happen during building.
TEST(DiceTable, HandsItsSixDiceToTheDiceMaterials) {
  testing::TestEnvironment env;
  Scene scene;
  auto& look = scene.CreateObject("DiceCustomizationController").AddComponent<StoringLook>();
  DiceController& table = BuildHeadlessRollScene(scene);
  EXPECT_EQ(look.received, table.Dice());
  EXPECT_EQ(look.received.size(), 6u);
}

// An interface raycast double: the names under the pointer, topmost first.
class FakePointer final : public PointerOverUi {
 public:
  // One name outside the exceptions is enough to block the press, wherever it stands in the list;
  // with no hits nothing blocks it.
  bool IsPointerOverUiObject(std::span<const std::string_view> exceptions) const override {
    for (const std::string& hit : hits)
      if (std::find(exceptions.begin(), exceptions.end(), hit) == exceptions.end()) return true;
    return false;
  }
  std::vector<std::string> hits;
};

TEST(DiceDisabler, TapTogglesTheDieUnlessAButtonIsOverIt) {
  TableScene t;
  t.Start();
  t.table->SetAmountOfDice(2);
  auto& pointer = t.scene.AddSystem(std::make_unique<FakePointer>());
  PhysicsDie& die = *t.table->ActiveDice()[1];
  DiceDisabler& disabler = die.Object().RequireComponent<DiceDisabler>();
  struct Case {
    std::vector<std::string> hits;
    bool toggles;
  };
  // Zone triggers let the tap through, alone or stacked. A button stops it even when a trigger
  // lies on top.
  const Case cases[] = {{{}, true},
                        {{"LeftTopTrigger"}, true},
                        {{"RightTopTrigger", "LeftTopTrigger"}, true},
                        {{"RollButton"}, false},
                        {{"LeftTopTrigger", "RollButton"}, false}};
  for (const Case& c : cases) {
    pointer.hits = c.hits;
    // The die keeps its state from one case to the next, so each case looks for a change and not
    // for a fixed state.
    bool before = die.IsDisabled();
    disabler.OnMouseDown();
    disabler.OnMouseUp();
    EXPECT_EQ(die.IsDisabled() != before, c.toggles) << "hits " << ::testing::PrintToString(c.hits);
  }
  pointer.hits.clear();
  bool before = die.IsDisabled();
  disabler.OnMouseUp();
  EXPECT_EQ(die.IsDisabled(), before) << "a release without a press on the die does nothing";
}

}  // namespace
}  // namespace tumbo
