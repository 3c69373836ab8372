// The dice-set owner against a real data directory: first start, the active position across
// restarts, edits and cancels, deletions around the active set, an unreadable file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "look/DiceCustomizationController.h"
#include "look/DiceSetController.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "records/Repository.h"
#include "support/TestEnvironment.h"

namespace tumbo {
namespace {

// Red serves as the set's tag. After a restart the sets are new objects, so tests recognise them
// by this value and not by pointer.
DiceSetPtr Colored(float red) {
  auto set = DiceSetController::NewDiceSet();
  for (auto& m : set->diceMaterials) m->primaryColor = MakeColor(red, 0.5f, 0.25f);
  return set;
}

// Reads the file through a repository of its own, past the controller, to show what is really on
// disk. A failed load is recorded as a test failure and gives an empty list, so the caller's size
// checks can still run.
std::vector<DiceSetPtr> Stored() {
  auto loaded = DiceSetRepository().LoadAll(LoadMode::ReadOnly);
  EXPECT_TRUE(loaded) << loaded.Error();
  return loaded ? loaded->items : std::vector<DiceSetPtr>{};
}

float PrimaryRed(const DiceSetPtr& set) { return set->diceMaterials[0]->primaryColor->r; }
// The default -1 differs from the valid position 0, so a value that was never stored cannot pass
// for the first set.
int StoredPosition() { return Prefs::GetInt(DiceSetController::ActiveDiceSetKey, -1); }

/// One data directory and preferences store; each Start is an app start over them.
class DiceSets : public ::testing::Test {
 protected:
  // The old scene is reset first; assigning the new one alone would build it while the old one
  // still lived, which no app start does. The applier is created before the set owner, so it is
  // already there when that one is added. Pointers and references from an earlier Start are dead
  // afterwards.
  DiceSetController& Start() {
    scene.reset();
    scene = std::make_unique<Scene>();
    applier = &scene->CreateObject("DiceCustomizationController").AddComponent<DiceCustomizationController>();
    controller = &scene->CreateObject("DiceSetController").AddComponent<DiceSetController>();
    return *controller;
  }
  /// Stores four sets: the two built-in ones, then user sets with red 0.1 and 0.2 (C, D).
  void StoreFour(int activePosition) {
    // Replaces the whole file, so each round of a loop begins with the same four sets at positions
    // 0 to 3. The position is written straight to the preferences, which allows values the
    // controller itself would not choose.
    auto sets = DiceSetController::BuiltInSets();
    sets.push_back(Colored(0.1f));
    sets.push_back(Colored(0.2f));
    ASSERT_TRUE(DiceSetRepository().SaveAll(sets));
    Prefs::SetInt(DiceSetController::ActiveDiceSetKey, activePosition);
  }
  std::vector<std::string> Events() const { return env.analytics->Names(); }

  // Lives as long as the test, so files, preferences and recorded events outlast the scenes that
  // Start replaces. Being declared before the scene, it is also destroyed after it.
  testing::TestEnvironment env;
  std::unique_ptr<Scene> scene;
  DiceCustomizationController* applier = nullptr;
  DiceSetController* controller = nullptr;
};

TEST_F(DiceSets, FirstStartStoresTheTwoBuiltInSetsAndActivatesTheFirst) {
  DiceSetController& c = Start();
  auto sets = c.GetSets();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(c.GetActiveDiceSet(), sets[0]);
  EXPECT_EQ(applier->GetDiceSet(), sets[0]) << "the dice show the active set";
  EXPECT_EQ(StoredPosition(), 0);
  auto stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  // The two sets mirror each other: the first has primary red 1 and secondary red 0, the second
  // the reverse.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(stored[i]->immutable);
    for (const auto& m : stored[i]->diceMaterials) {
      EXPECT_EQ(m->effect, DiceEffect::Plain);
      EXPECT_FLOAT_EQ(m->primaryColor->r, i == 0 ? 1.0f : 0.0f);
      EXPECT_FLOAT_EQ(m->secondaryColor->r, i == 0 ? 0.0f : 1.0f);
    }
  }
  // A restart loads the file and keeps it as it is.
  Start();
  // Two and not four: a start that finds a stored file must not add the built-in sets again.
  EXPECT_EQ(controller->GetSets().size(), 2u);
  EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(DiceSets, ARememberedPositionOutsideTheListSelectsTheFirstSet) {
  // With four sets the valid positions are 0 to 3. So 4 is the first one past the end, 5 lies
  // further out and -1 is below the range. The fallback must also be written back, hence the
  // stored 0.
  for (int position : {5, 4, -1}) {
    SCOPED_TRACE(position);
    StoreFour(position);
    DiceSetController& c = Start();
    EXPECT_EQ(c.GetActiveDiceSet(), c.GetSets()[0]);
    EXPECT_EQ(StoredPosition(), 0);
  }
}

TEST_F(DiceSets, TheActiveSetSurvivesARestart) {
  StoreFour(0);
  // Start runs before the argument is evaluated (guaranteed since C++17), so controller already
  // points to the new owner when its sets are read.
  Start().SetActiveDiceSet(controller->GetSets()[3]);
  EXPECT_EQ(StoredPosition(), 3);
  DiceSetController& c = Start();
  EXPECT_FLOAT_EQ(PrimaryRed(c.GetActiveDiceSet()), 0.2f);
  EXPECT_EQ(applier->GetDiceSet(), c.GetActiveDiceSet());
}

TEST_F(DiceSets, DeleteKeepsTheRememberedPositionOnTheActiveSet) {
  // Sets [A, B, C, D] (A, B built in); which set is deleted and which is active before and after.
  struct Case {
    int active, deleted;
    float activeRedAfter;  // < 0: the first built-in set
    int positionAfter;
  };
  const Case cases[] = {
      {3, 2, 0.2f, 2},   // before the active set: D moves up to 2
      {3, 3, -1.0f, 0},  // the active set itself: the first set takes over
      {2, 3, 0.1f, 2},   // after the active set: nothing moves
      {0, 2, -1.0f, 0},  // a built-in set is active
  };
  // Take the first case: D is active at 3 and C at 2 is deleted, so D slides to 2. If the stored
  // position stayed 3, the next start would find it outside a list of three and fall back to the
  // first set.
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "active " << k.active << " deleted " << k.deleted);
    StoreFour(k.active);
    DiceSetController& c = Start();
    env.analytics->Clear();
    // Holding the pointer keeps the deleted set alive, so that IndexOf can still be asked about
    // it.
    DiceSetPtr doomed = c.GetSets()[static_cast<std::size_t>(k.deleted)];
    c.Delete(doomed);
    EXPECT_EQ(c.GetSets().size(), 3u);
    EXPECT_EQ(c.IndexOf(doomed), -1);
    EXPECT_EQ(StoredPosition(), k.positionAfter);
    EXPECT_EQ(applier->GetDiceSet(), c.GetActiveDiceSet());
    // The events were cleared after Start, so this list holds only what the deletion reported.
    EXPECT_EQ(Events(), std::vector<std::string>{"dice_set_deleted"});
    // After a restart the same set is active and the file holds three sets.
    DiceSetController& again = Start();
    ASSERT_EQ(again.GetSets().size(), 3u);
    if (k.activeRedAfter < 0)
      EXPECT_EQ(again.GetActiveDiceSet(), again.GetSets()[0]);
    else
      EXPECT_FLOAT_EQ(PrimaryRed(again.GetActiveDiceSet()), k.activeRedAfter);
  }
}

// Deletion must go by identity, not by content: a comparison of colours could not tell the two
// sets apart and might remove both or the wrong one.
TEST_F(DiceSets, DeletingOneOfTwoEqualSetsLeavesTheOther) {
  DiceSetController& c = Start();
  DiceSetPtr a = c.Create(false);
  c.EndUpdate(false);
  DiceSetPtr b = c.Create(false);
  c.EndUpdate(false);
  c.Delete(a);
  ASSERT_EQ(c.GetSets().size(), 3u);
  EXPECT_EQ(c.GetSets()[2], b);
}

TEST_F(DiceSets, CreateThenCancelStoresNothing) {
  LogCapture log;
  DiceSetController& c = Start();
  // The write time also catches a save that leaves the content unchanged, which counting the
  // stored sets would miss.
  auto before = std::filesystem::last_write_time(DiceSetRepository().FullPath());
  env.analytics->Clear();
  DiceSetPtr created = c.Create(false);
  EXPECT_TRUE(log.Has("Create called"));
  EXPECT_EQ(c.GetUpdatingDiceSet(), created);
  EXPECT_FALSE(created->immutable);
  ASSERT_EQ(created->diceMaterials.size(), 6u);
  EXPECT_NE(created->diceMaterials[0]->primaryColor, created->diceMaterials[1]->primaryColor)
      << "each die has colour objects of its own";
  c.CancelUpdate();
  EXPECT_EQ(c.GetUpdatingDiceSet(), nullptr);
  EXPECT_EQ(c.GetSets().size(), 2u);
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_EQ(std::filesystem::last_write_time(DiceSetRepository().FullPath()), before);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Events(), (std::vector<std::string>{"dice_set_create_started", "dice_set_create_cancelled"}));
}

TEST_F(DiceSets, EndUpdateAppendsANewSetOnceAndStoresTheEditOfAnExistingOne) {
  LogCapture log;
  DiceSetController& c = Start();
  env.analytics->Clear();
  DiceSetPtr set = c.Create(false);
  // Edits go straight into the record that Create returned; EndUpdate then stores that same
  // object.
  set->diceMaterials[4]->effect = DiceEffect::Glass;
  c.EndUpdate(false);
  EXPECT_TRUE(log.Has("EndUpdate called"));
  EXPECT_EQ(c.GetUpdatingDiceSet(), nullptr);
  // The set is in the list by now, so this round must report an update and not append again: three
  // sets at the end, not four.
  c.StartUpdate(set);
  set->diceMaterials[4]->primaryColor = MakeColor(0.3f, 0.6f, 0.9f);
  c.EndUpdate(false);
  c.StartUpdate(set);
  c.CancelUpdate();
  EXPECT_EQ(c.GetSets().size(), 3u);
  EXPECT_EQ(Events(), (std::vector<std::string>{"dice_set_create_started", "dice_set_create_finished",
                                                "dice_set_update_finished", "dice_set_update_cancelled"}));
  EXPECT_EQ(applier->GetDiceSet(), c.GetSets()[0]) << "an edited set that is not active leaves the dice alone";
  Start();
  auto sets = controller->GetSets();
  ASSERT_EQ(sets.size(), 3u);
  // The effect comes from the first round and the colour from the second, so both saves reached
  // the file.
  EXPECT_EQ(sets[2]->diceMaterials[4]->effect, DiceEffect::Glass);
  EXPECT_FLOAT_EQ(sets[2]->diceMaterials[4]->primaryColor->b, 0.9f);
}

TEST_F(DiceSets, EndUpdateOfTheActiveSetReappliesIt) {
  DiceSetController& c = Start();
  DiceSetPtr set = c.Create(false);
  c.EndUpdate(false);
  c.SetActiveDiceSet(set);
  applier->SetDiceSet(nullptr);  // so the re-application shows
  c.StartUpdate(set);
  c.EndUpdate(false);
  EXPECT_EQ(applier->GetDiceSet(), set);
}

// The flag passed as true silences the events only; the set is still saved, making three with the
// built-in two.
TEST_F(DiceSets, TheRandomizersUpdatesAreStoredWithoutEvents) {
  DiceSetController& c = Start();
  env.analytics->Clear();
  c.Create(true);
  c.EndUpdate(true);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(DiceSets, GetSetsIsACopyOfTheListSharingTheSets) {
  DiceSetController& c = Start();
  c.Create(false);
  c.EndUpdate(false);
  // The reference fits either kind of return. A returned copy lives on as long as the reference
  // does, while a reference to the owner's own list would shrink with the deletion below and fail
  // the size check.
  const auto& before = c.GetSets();  // whatever GetSets hands out, kept across a change
  ASSERT_EQ(before.size(), 3u);
  const DiceSetPtr third = before[2];
  c.Delete(third);
  EXPECT_EQ(before.size(), 3u) << "a list taken earlier does not follow the owner's changes";
  EXPECT_EQ(before[2], third);
  ASSERT_EQ(c.GetSets().size(), 2u);
  EXPECT_EQ(c.GetSets()[0], before[0]) << "the records themselves are shared, not copied";
}

TEST_F(DiceSets, AnUnreadableFileIsKeptAsideAndTheAppStartsAfresh) {
  StoreFour(3);
  const auto path = DiceSetRepository().FullPath();
  { std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a dice-set file"; }
  // Capturing starts before Start, because the load error is logged during it.
  LogCapture log;
  DiceSetController& c = Start();
  EXPECT_EQ(c.GetSets().size(), 2u);
  EXPECT_EQ(c.GetActiveDiceSet(), c.GetSets()[0]);
  EXPECT_EQ(StoredPosition(), 0);
  EXPECT_TRUE(log.HasSubstring("Cannot load the dice sets"));
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path())) {
    // Only the start of the name is compared, as the rest is not fixed here.
    if (e.path().filename().string().starts_with("dice-set.data.corrupt-")) {
      ++kept;
      std::ifstream in(e.path());
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, "not a dice-set file") << "the unreadable file is kept as it was";
    }
  }
  EXPECT_EQ(kept, 1);
  // A new, readable file with the built-in sets has taken the old one's place.
  EXPECT_EQ(Stored().size(), 2u);
}

}  // namespace
}  // namespace tumbo
