// The dice-set editor on the real app scene: what opening shows, live edits of one die or all,
// glow's pure hues, exit restoring the set bit for bit, save and the table, the die row's log
// lines and events, and the example die.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "look/DiceCustomizationController.h"
#include "look/DiceSetController.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ColorPicker.h"
#include "records/Repository.h"
#include "support/AppRun.h"
#include "customize/ColorPopup.h"
#include "customize/DiceSetInputPanel.h"
#include "customize/detail/DiceSetSelectors.h"
#include "customize/detail/ExampleDie.h"
#include "shell/MessageBar.h"

namespace tumbo {
namespace {

using testing::AppRun;

/// Every byte of a set's looks, for comparing "exactly as it was".
std::vector<float> Bits(const DiceSet& set) {
  // Each die adds eight floats: effect, type, then r, g and b of the primary and of the secondary
  // colour; alpha is left out.
  std::vector<float> out;
  for (const auto& m : set.diceMaterials) {
    out.push_back(static_cast<float>(m->effect));
    out.push_back(static_cast<float>(m->type));
    // Colour values are copied, not pointers, so a set read back after a restart can equal one
    // whose colour objects are different.
    for (const ColorPtr& c : {m->primaryColor, m->secondaryColor}) {
      out.push_back(c->r);
      out.push_back(c->g);
      out.push_back(c->b);
    }
  }
  return out;
}

// Fixture for the dice-set editor. A test first calls StoredSet() or Start(), which brings up
// `run`, and then uses the helpers, which all work through `run`. Panel(), Colors() and Picker()
// look their component up on each call, so they keep nothing from the scene before a Restart().
class Editor : public testing::AppRunTest {
 protected:
  /// A user set with a different look per die (one of them glowing), stored and active.
  DiceSetPtr StoredSet() {
    Start();
    DiceSetController& sets = *run->app.diceSets;
    // The looks are filled in between Create and EndUpdate(true), so they are part of what is
    // stored and come back after a restart.
    DiceSetPtr set = sets.Create(true);
    for (int i = 0; i < kDiceInSet; ++i) {
      auto& m = *set->diceMaterials[static_cast<std::size_t>(i)];
      // With six dice, i % 4 gives 0, 1, 2, 3, 0, 1, so dice 4 and 5 repeat the effects of dice 0
      // and 1. The colours still differ per die: die 4 gets primary (0.4, 0.5, 0.3) and secondary
      // (0.9, 0.2, 0.7).
      m.effect = kAllDiceEffects[i % 4];
      m.primaryColor = MakeColor(0.1f * static_cast<float>(i), 0.5f, 0.3f);
      m.secondaryColor = MakeColor(0.9f, 0.05f * static_cast<float>(i), 0.7f);
    }
    // The loop left (0.3, 0.5, 0.3) here, which is no pure hue.
    set->diceMaterials[3]->primaryColor = MakeColor(1.0f, 0.0f, 0.0f);  // a glowing die: a pure hue
    sets.EndUpdate(true);
    // The tests that compare the table's dice with the set need it to be the active one.
    sets.SetActiveDiceSet(set);
    return set;
  }
  // `card` is the set's index in the list. A fresh start has two sets, so the one made by
  // StoredSet() is card 2.
  AppRun& OpenEditorFor(int card) {
    run->TapAndSettle("ConfigButton");
    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions that
    // return void.
    EXPECT_TRUE(run->driver.Tap("DiceSet" + std::to_string(card) + "/EditButton"));
    run->driver.Wait(0.5f);
    EXPECT_TRUE(*run->driver.IsActive("DiceSetInput"));
    return *run;
  }
  DiceSetInputPanel& Panel() { return run->scene.Require("DiceSetInput").RequireComponent<DiceSetInputPanel>(); }
  DiceColorSelector& Colors() { return *Panel().diceColorSelector; }
  ColorPicker& Picker() { return (*run->driver.Find("ColorPicker"))->RequireComponent<ColorPicker>(); }
  /// Opens a colour button's popup, sets the picker to `rgb` as a drag would, confirms.
  void ChooseColour(std::string_view button, glm::vec4 rgb) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test runs on and
    // is reported as failed.
    ASSERT_TRUE(run->driver.Tap(button));
    run->driver.Wait(0.5f);
    ColorPicker& p = Picker();
    p.SetColor(rgb);
    p.ApplyColor();
    ASSERT_TRUE(run->driver.Tap("SelectButton"));
    run->driver.Wait(0.5f);
  }
  Material& Example() {
    auto* die = Panel().Example()->Die();
    EXPECT_NE(die->material, nullptr);
    return *die->material;
  }
};

TEST_F(Editor, OpeningSelectsAllDiceAndShowsDieZeroRaisingNothing) {
  DiceSetPtr set = StoredSet();
  // Drops the events raised while the set was built, so the loop below sees only those of opening
  // the editor.
  env.analytics->Clear();
  AppRun& r = OpenEditorFor(2);
  EXPECT_EQ(Panel().diceSet, set);
  EXPECT_TRUE(Panel().diceSelector->AllDiceSelected());
  // Index -1 stands for the "all dice" button; the single dice have 0 to 5.
  EXPECT_TRUE(Panel().diceSelector->Button(-1)->IsSelected());
  // With all dice selected the colour and effect controls can show only one look, and they take
  // that of die 0.
  EXPECT_EQ(Colors().Primary(), set->diceMaterials[0]->primaryColor->ToColor());
  EXPECT_EQ(Colors().Secondary(), set->diceMaterials[0]->secondaryColor->ToColor());
  EXPECT_EQ(Panel().effectSelector->activeEffect, set->diceMaterials[0]->effect);
  EXPECT_EQ(Example().GetColor(DiceCustomizationController::PrimaryColor), set->diceMaterials[0]->primaryColor->ToColor());
  EXPECT_TRUE(Panel().Example()->IsShown());
  for (const std::string& name : env.analytics->Names()) EXPECT_EQ(name, "ui_screen_opened") << "nothing but the screens";
  // The example hides with the screen.
  r.TapAndSettle("DiceSetInput/ExitButton");
  r.driver.Frame();
  EXPECT_FALSE(Panel().Example()->IsShown());
}

TEST_F(Editor, ExitAfterManyChangesRestoresTheSetBitForBit) {
  DiceSetPtr set = StoredSet();
  // The editor changes the set object in place, so the original has to be kept as values; a second
  // pointer to the set would change along with it.
  const std::vector<float> original = Bits(*set);
  const glm::vec4 tableBefore = run->DiePrimary(1);
  AppRun& r = OpenEditorFor(2);
  // No die button was tapped yet, so the selection is still the one made on opening. The later
  // steps change die 4 and then die 1 alone, which mixes shared and single edits of colours and
  // effects.
  ChooseColour("PrimaryColorButton", {0.2f, 0.3f, 0.9f, 1});  // all six dice
  ASSERT_TRUE(r.driver.Tap("DiceButton4"));
  ASSERT_TRUE(r.driver.Tap("GlowEffectButton"));
  ChooseColour("SecondaryColorButton", {0.0f, 1.0f, 0.0f, 1});
  ASSERT_TRUE(r.driver.Tap("DiceButton1"));
  ASSERT_TRUE(r.driver.Tap("GlassEffectButton"));
  // Proves that the edits landed. Without it the comparison after the exit would also pass if
  // nothing had ever changed.
  ASSERT_NE(Bits(*set), original);
  EXPECT_EQ(r.DiePrimary(1), tableBefore) << "the table is not touched while editing";
  r.TapAndSettle("DiceSetInput/ExitButton");
  EXPECT_EQ(Bits(*set), original);
  // No edit may stay open after the exit.
  EXPECT_EQ(run->app.diceSets->GetUpdatingDiceSet(), nullptr);
  auto names = env.analytics->Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "dice_set_update_cancelled"), names.end());
  // Nothing was stored: a restart shows the set as it was.
  Restart();
  // The set is fetched again by its index, since `set` still points to the object from before the
  // restart and would say nothing about the file.
  EXPECT_EQ(Bits(*run->app.diceSets->GetSets()[2]), original);
}

TEST_F(Editor, EscapeConfirmsAnOpenPopupThenLeavesLikeTheExitButton) {
  DiceSetPtr set = StoredSet();
  const std::vector<float> original = Bits(*set);
  AppRun& r = OpenEditorFor(2);
  ASSERT_TRUE(r.driver.Tap("ShinyEffectButton"));
  // With the colour popup open, Escape confirms the colour and the screen stays.
  ASSERT_TRUE(r.driver.Tap("SecondaryColorButton"));
  r.driver.Wait(0.5f);
  Picker().SetColor({0.5f, 0.0f, 0.0f, 1});
  Picker().ApplyColor();
  // The same call does two jobs: while the popup is open it goes to the popup, and the second call
  // further down, with the popup closed, leaves the screen.
  Panel().GoBack();
  r.driver.Wait(0.5f);
  EXPECT_TRUE(*r.driver.IsActive("DiceSetInput"));
  EXPECT_FALSE(*r.driver.IsActive("ColorPopup"));
  // All dice are selected, so die 4 stands for any of them. The colour is in the set already,
  // although nothing has been saved.
  EXPECT_NEAR(set->diceMaterials[4]->secondaryColor->r, 0.5f, 1e-5f);
  Panel().GoBack();
  r.driver.Wait(0.5f);
  EXPECT_TRUE(*r.driver.IsActive("Customization"));
  // Confirming the popup only changed the running edit. Leaving without a save takes back that
  // colour and the shiny effect as well.
  EXPECT_EQ(Bits(*set), original);
}

TEST_F(Editor, AColourForAllDiceGivesGlowDiceThePureHue) {
  DiceSetPtr set = StoredSet();
  OpenEditorFor(2);
  // This colour has hue 0 (red), saturation 0.5 and value 0.8. A glowing die keeps only the hue,
  // and hue 0 at full saturation and value is (1, 0, 0).
  ChooseColour("PrimaryColorButton", {0.8f, 0.4f, 0.4f, 1});
  for (int i = 0; i < kDiceInSet; ++i) {
    SCOPED_TRACE(i);
    const auto& m = *set->diceMaterials[static_cast<std::size_t>(i)];
    if (m.effect == DiceEffect::Glow)
      EXPECT_EQ(m.primaryColor->ToColor(), glm::vec4(1, 0, 0, 1));
    else
      EXPECT_EQ(m.primaryColor->ToColor(), glm::vec4(0.8f, 0.4f, 0.4f, 1));
  }
  // Compares the pointers, not the values: dice 0 and 1 share one colour object, so code that
  // wrote into it in place would recolour both.
  EXPECT_EQ(set->diceMaterials[0]->primaryColor, set->diceMaterials[1]->primaryColor) << "one new colour object for all";
}

TEST_F(Editor, ChoosingGlowSaturatesThePrimaryAndOffersTheHueRingOnly) {
  Start();
  run->TapAndSettle("ConfigButton");
  // Adding a set opens the editor on it at once, so OpenEditorFor() is not needed here.
  run->TapAndSettle("AddDiceSetButton");
  AppRun& r = *run;
  ASSERT_TRUE(r.driver.Tap("DiceButton2"));
  // The colour is chosen while the die is still plain, so the pure hue checked below can come only
  // from the switch to glow.
  ChooseColour("PrimaryColorButton", {0.8f, 0.4f, 0.4f, 1});
  ASSERT_TRUE(r.driver.Tap("GlowEffectButton"));
  DiceSetPtr set = Panel().diceSet;
  EXPECT_EQ(set->diceMaterials[2]->primaryColor->ToColor(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(set->diceMaterials[1]->effect, DiceEffect::Plain) << "only the selected die";
  EXPECT_FALSE(Colors().PrimarySaturationEnabled());
  EXPECT_EQ(Colors().Primary(), glm::vec4(1, 0, 0, 1));
  ASSERT_TRUE(r.driver.Tap("PrimaryColorButton"));
  // The popup opens without the saturation square for a glowing die. It is then confirmed, because
  // the effect buttons are to be tapped with the popup closed.
  EXPECT_FALSE(Picker().WithSaturation());
  ASSERT_TRUE(r.driver.Tap("SelectButton"));
  r.driver.Wait(0.5f);
  // Leaving glow keeps the pure hue.
  ASSERT_TRUE(r.driver.Tap("PlainEffectButton"));
  // The switch to glow replaced (0.8, 0.4, 0.4) for good; going back to plain gives the saturation
  // control back, but not the old colour.
  EXPECT_EQ(set->diceMaterials[2]->primaryColor->ToColor(), glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(Colors().PrimarySaturationEnabled());
  // The die button and the example follow.
  EXPECT_EQ(Example().GetColor(DiceCustomizationController::PrimaryColor), glm::vec4(1, 0, 0, 1));
}

TEST_F(Editor, SaveStoresTheSetAndTheActiveSetsDiceTakeTheLook) {
  DiceSetPtr set = StoredSet();
  AppRun& r = OpenEditorFor(2);
  ChooseColour("SecondaryColorButton", {0.25f, 0.5f, 1.0f, 1});
  r.TapAndSettle("SaveButton");
  EXPECT_TRUE(*r.driver.IsActive("Customization"));
  // Reads the material that die 5 wears on the table, not the example die in the editor.
  auto& m = (*r.app.dice->Dice()[5]->visual->Object().RequireComponent<MeshRenderer>().material);
  // Taken by value, so it can still be compared after the restart. The check of its green channel
  // ties it to the colour picked above.
  const glm::vec4 chosen = set->diceMaterials[5]->secondaryColor->ToColor();
  EXPECT_NEAR(chosen.g, 0.5f, 1e-5f);
  EXPECT_EQ(m.GetColor(DiceCustomizationController::SecondaryColor), chosen);
  Restart();
  EXPECT_EQ(run->app.diceSets->GetActiveDiceSet()->diceMaterials[5]->secondaryColor->ToColor(), chosen);
}

TEST_F(Editor, ANewSetIsStoredOnlyOnSave) {
  Start();
  run->TapAndSettle("ConfigButton");
  run->TapAndSettle("AddDiceSetButton");
  ASSERT_TRUE(run->driver.Tap("ShinyEffectButton"));
  run->TapAndSettle("DiceSetInput/ExitButton");
  // The two sets of a fresh start are still the only ones: leaving drops the new set from the
  // list.
  EXPECT_EQ(run->app.diceSets->GetSets().size(), 2u);
  run->TapAndSettle("AddDiceSetButton");
  ASSERT_TRUE(run->driver.Tap("ShinyEffectButton"));
  run->TapAndSettle("SaveButton");
  // A separate repository reads the stored data, so the check does not depend on the list the app
  // holds in memory.
  auto stored = DiceSetRepository().LoadAll(LoadMode::ReadOnly);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->items.size(), 3u);
  // The new set comes after the first two, at index 2. Die 3 stands for all dice, as none was
  // selected alone.
  EXPECT_EQ(stored->items[2]->diceMaterials[3]->effect, DiceEffect::Shiny);
  EXPECT_EQ(*run->driver.TextOf("Customization/Title"), "Customize");
  EXPECT_TRUE(*run->driver.IsActive("DiceSet2")) << "the list shows the new set";
}

TEST_F(Editor, AFailedSaveSaysSoAndKeepsTheEditForAnotherTry) {
  Start();
  run->TapAndSettle("ConfigButton");
  run->TapAndSettle("AddDiceSetButton");
  ASSERT_TRUE(run->driver.Tap("ShinyEffectButton"));
  std::filesystem::path blocker = env.DataPath() / "dice-set.data";
  // For process 4711 this gives "dice-set.data.tmp-4711" (`+=` on a path adds no separator). A
  // directory of that name stands where the save needs its temporary file, so the save fails. The
  // name has to match the one the storage code uses; otherwise the save goes through and the check
  // that the input stays fails.
  blocker += ".tmp-" + std::to_string(::getpid());
  std::filesystem::create_directory(blocker);  // the dice-set file cannot be replaced
  // Events of opening the editor are dropped, so the empty list below means that the failed save
  // raised none.
  env.analytics->Clear();
  run->TapAndSettle("SaveButton");
  EXPECT_TRUE(*run->driver.IsActive("DiceSetInput")) << "the input stays";
  auto& bar = run->scene.RequireComponent<MessageBar>(MessageBar::kObjectName);
  EXPECT_TRUE(bar.IsShowing());
  EXPECT_EQ(bar.Message(), DiceSetController::kNotSavedMessage);
  EXPECT_EQ(run->app.diceSets->GetSets().size(), 2u) << "nothing in the list that the file lacks";
  EXPECT_TRUE(env.analytics->Names().empty());
  std::filesystem::remove(blocker);
  run->TapAndSettle("SaveButton");
  EXPECT_TRUE(*run->driver.IsActive("Customization"));
  auto stored = DiceSetRepository().LoadAll(LoadMode::ReadOnly);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->items.size(), 3u);
  EXPECT_EQ(stored->items[2]->diceMaterials[3]->effect, DiceEffect::Shiny) << "the edit was kept";
  const auto names = env.analytics->Names();
  // Counted over both tries, as the events were last cleared before the first: only the save that
  // worked counts as finished.
  EXPECT_EQ(std::count(names.begin(), names.end(), "dice_set_create_finished"), 1);
}

TEST_F(Editor, TheDieRowLogsItsSelectionsAndRaisesOnlyOnChange) {
  StoredSet();
  AppRun& r = OpenEditorFor(2);
  int raised = 0;
  // The listeners are added after the editor has opened, so the selection made on opening is not
  // counted.
  Panel().diceSelector->OnDiceSelectedListener.Add([&](int) { ++raised; });
  int effects = 0;
  Panel().effectSelector->OnDiceEffectSelectedListener.Add([&](DiceEffect) { ++effects; });
  LogCapture log;
  ASSERT_TRUE(r.driver.Tap("DiceButton3"));
  auto lines = log.Lines();
  // At least two lines, as only the first two matter: the old button is deselected before the new
  // one is selected.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Setting -1 selected False");
  EXPECT_EQ(lines[1], "Setting 3 selected True");
  EXPECT_EQ(raised, 1);
  ASSERT_TRUE(r.driver.Tap("DiceButton3"));
  EXPECT_EQ(raised, 1) << "the die already selected raises nothing";
  ASSERT_TRUE(r.driver.Tap("GlassEffectButton"));
  ASSERT_TRUE(r.driver.Tap("GlassEffectButton"));
  // Unlike the die row, the effect row does not filter repeats: two taps on the same button count
  // as two.
  EXPECT_EQ(effects, 2) << "the active effect raises again";
  ASSERT_TRUE(r.driver.Tap("AllDiceButton"));
  // The first change was to die 3 and the second is back to all dice; the repeated tap in between
  // added nothing.
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(Colors().Primary(), Panel().diceSet->diceMaterials[0]->primaryColor->ToColor()) << "die 0 for all dice";
}

}  // namespace
}  // namespace tumbo
