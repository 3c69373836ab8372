// The customization screen on the real app scene: the dice-set cards, activating, editing and
// deleting sets, the list's scrolling, and the dice icons.

#include <gtest/gtest.h>

#include <algorithm>

#include "look/DiceIcons.h"
#include "look/DiceSetController.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "support/AppRun.h"
#include "customize/CustomizationPanel.h"
#include "customize/detail/DiceIcon.h"
#include "customize/detail/DiceSetDisplay.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "sound/SoundController.h"
#include "shell/CardList.h"
#include "shell/InterfacePreferences.h"
#include "platform/settings/Settings.h"

namespace tumbo {
namespace {

using testing::AppRun;

// Reaches the screen through its button, as a user does. The helpers read the current run, so
// Start or OpenScreen has to come before them.
class CustomizationScreen : public testing::AppRunTest {
 protected:
  AppRun& OpenScreen() {
    // Uses the run there is and starts one only when there is none. A test can therefore call
    // Start, add its sets, and open the screen with them already in the list.
    AppRun& r = run ? *run : Start();
    r.TapAndSettle("ConfigButton");
    EXPECT_TRUE(*r.driver.IsActive("Customization"));
    return r;
  }
  DiceSetController& Sets() { return *run->app.diceSets; }
  // Looked up on each call rather than kept, so it belongs to the current run after a restart too.
  DiceSetOverviewAdapter& Adapter() {
    return *run->scene.Require("Customization").RequireComponent<CustomizationPanel>().Adapter();
  }
  // Cards count from 0: the built-in sets are 0 and 1, the first set a test adds is 2.
  bool Highlighted(int card) {
    auto* o = *run->driver.Find("Content/DiceSet" + std::to_string(card));
    return o->RequireComponent<DiceSetDisplay>().IsHighlighted();
  }
  /// Adds a user set whose dice all have this primary colour and effect.
  DiceSetPtr AddSet(float red, DiceEffect effect = DiceEffect::Plain) {
    // Create hands out the set to be edited and EndUpdate(true) puts it in the list, so the
    // colours must be written in between. Green and blue are fixed; tests tell sets apart by red.
    DiceSetPtr set = Sets().Create(true);
    for (auto& m : set->diceMaterials) {
      m->primaryColor = MakeColor(red, 0.25f, 0.5f);
      m->effect = effect;
    }
    Sets().EndUpdate(true);
    return set;
  }
};

TEST_F(CustomizationScreen, FirstStartShowsTheTwoBuiltInSetsTheFirstHighlighted) {
  AppRun& r = OpenScreen();
  EXPECT_EQ(Adapter().Count(), 2u);
  EXPECT_TRUE(Highlighted(0));
  EXPECT_FALSE(Highlighted(1));
  for (int card : {0, 1}) {
    const std::string path = "DiceSet" + std::to_string(card);
    for (const char* button : {"/EditButton", "/DeleteButton"}) {
      EXPECT_TRUE(*r.driver.IsActive(path + button)) << "shown, greyed" << path << button;
      // Greyed means active but not interactable, so the two are checked separately.
      EXPECT_FALSE(*r.driver.IsInteractable(path + button)) << path << button;
    }
  }
  // The tap itself succeeds, as the button is there to be hit; what must not follow is a deletion.
  ASSERT_TRUE(r.driver.Tap("DiceSet1/DeleteButton"));
  r.driver.Wait(0.5f);
  EXPECT_EQ(Adapter().Count(), 2u) << "a built-in set cannot be deleted";
  EXPECT_TRUE(*r.driver.IsActive("Customization"));
  // The dice on the table wear the first set: white.
  EXPECT_EQ(r.DiePrimary(0), glm::vec4(1, 1, 1, 1));
}

TEST_F(CustomizationScreen, TheSoundToggleAndTheMKeyFlipTheStoredSwitchAcrossARestart) {
  AppRun& r = OpenScreen();
  SoundController& sound = *r.app.sound;
  EXPECT_TRUE(sound.IsSoundOn()) << "on by default";
  EXPECT_EQ(*r.driver.TextOf("SoundToggle/Label"), "Sound on");
  ASSERT_TRUE(r.driver.Tap("SoundToggle"));
  EXPECT_FALSE(sound.IsSoundOn());
  EXPECT_EQ(*r.driver.TextOf("SoundToggle/Label"), "Sound off");
  // The default of -1 tells a stored 0 from a switch that was never stored.
  EXPECT_EQ(Prefs::GetInt(SoundController::SoundEnabledKey, -1), 0);

  // Read through `again` from here on: `r` and `sound` were taken from the run before the restart.
  AppRun& again = Restart();
  EXPECT_FALSE(again.app.sound->IsSoundOn()) << "kept across a restart";
  OpenScreen();
  EXPECT_EQ(*again.driver.TextOf("SoundToggle/Label"), "Sound off");
  UiSystem::Of(again.scene).KeyDown(Key::M);  // the key flips the same switch, and the toggle follows
  again.driver.Frame();
  EXPECT_TRUE(again.app.sound->IsSoundOn());
  EXPECT_EQ(*again.driver.TextOf("SoundToggle/Label"), "Sound on");
  EXPECT_EQ(Prefs::GetInt(SoundController::SoundEnabledKey, -1), 1);
}

TEST_F(CustomizationScreen, TappingACardMakesItsSetTheDicesLookAcrossARestart) {
  Start();
  // Added before the screen opens, so the card is there from the start, at index 2 behind the two
  // built-in sets.
  AddSet(0.75f);
  AppRun& r = OpenScreen();
  ASSERT_EQ(Adapter().Count(), 3u);
  EXPECT_TRUE(*r.driver.IsInteractable("DiceSet2/EditButton"));
  ASSERT_TRUE(r.driver.Tap("DiceSet2"));
  EXPECT_TRUE(Highlighted(2));
  EXPECT_FALSE(Highlighted(0));
  // AddSet colours all dice of a set alike, so any die will do: die 3 here, die 0 after the
  // restart.
  EXPECT_FLOAT_EQ(r.DiePrimary(3).r, 0.75f) << "the dice take the look at once";

  AppRun& again = Restart();
  EXPECT_FLOAT_EQ(again.DiePrimary(0).r, 0.75f);
  OpenScreen();
  EXPECT_TRUE(Highlighted(2));
}

TEST_F(CustomizationScreen, DeletingTheActiveSetHighlightsTheFirstSet) {
  Start();
  AddSet(0.3f);
  DiceSetPtr doomed = AddSet(0.6f);
  AppRun& r = OpenScreen();
  // The first tap makes the set active, the second deletes it. Without the first, set 0 would be
  // highlighted all along and the checks below would prove nothing.
  ASSERT_TRUE(r.driver.Tap("DiceSet3"));
  ASSERT_TRUE(r.driver.Tap("DiceSet3/DeleteButton"));
  // One frame is enough for the count to drop; the list need not have finished closing the gap.
  r.driver.Frame();
  EXPECT_EQ(Adapter().Count(), 3u);
  EXPECT_EQ(Adapter().DisplayOf(doomed), nullptr);
  EXPECT_TRUE(Highlighted(0));
  EXPECT_EQ(r.DiePrimary(0), glm::vec4(1, 1, 1, 1));
  auto names = env.analytics->Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "dice_set_deleted"), names.end());
}

TEST_F(CustomizationScreen, AddAndEditHandTheSetToTheEditor) {
  AppRun& r = OpenScreen();
  r.TapAndSettle("AddDiceSetButton");
  EXPECT_TRUE(*r.driver.IsActive("DiceSetInput"));
  ASSERT_NE(Sets().GetUpdatingDiceSet(), nullptr);
  // The set is held as the one being updated, outside the list, hence index -1.
  EXPECT_EQ(Sets().IndexOf(Sets().GetUpdatingDiceSet()), -1) << "a new set is not in the list before it is saved";
  auto names = env.analytics->Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "dice_set_create_started"), names.end());
}

TEST_F(CustomizationScreen, ALongListIsTopAlignedAndScrollsToItsEnd) {
  Start();
  // Six added sets and the two built-in ones make eight cards, which fill a content 800 high: 100
  // for each.
  for (int i = 0; i < 6; ++i) AddSet(0.1f * static_cast<float>(i));
  AppRun& r = OpenScreen();
  auto& content = (*r.driver.Find("DiceSetList/Content"))->RequireComponent<RectTransform>();
  auto& viewport = (*r.driver.Find("DiceSetList"))->RequireComponent<RectTransform>();
  const float h = viewport.Size().y;
  // Precondition of the scrolling part: the content must be taller than the viewport.
  ASSERT_LT(h, 800.0f);
  EXPECT_FLOAT_EQ(content.Size().y, 800.0f);
  // The position is that of the content's centre, y up. With h = 600 it is -100, so the content
  // reaches from -500 to 300 and its top meets the viewport's top at 300.
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, -(800.0f - h) * 0.5f);
  // Drag the list up (twice, from a card in view) by more than it can move: the last card comes
  // fully into view.
  for (int drag = 0; drag < 2; ++drag) {
    ASSERT_TRUE(r.driver.Drag("DiceSet3", "DiceSet0", 0.3f));
    // Lets the list come to rest before its position is read or the next drag begins.
    r.driver.Wait(1.5f);
  }
  auto& list = (*r.driver.Find("DiceSetList"))->RequireComponent<ScrollRect>();
  // The normalized position is 1 at the top and 0 at the end.
  EXPECT_NEAR(list.VerticalNormalizedPosition(), 0.0f, 1e-3f);
  // A list shorter than the viewport fills it and stays where it is.
  list.SetVerticalNormalizedPosition(1.0f);  // back to the top, where the third card shows
  r.driver.Frame();
  // Six deletions at the same index: each time the next card moves up into place 2, until only the
  // built-in sets are left.
  for (int i = 2; i < 8; ++i) {
    ASSERT_TRUE(r.driver.Tap("DiceSet2/DeleteButton")) << i;
    r.driver.Wait(CardList::kCloseSeconds);  // the cards below close the gap first
  }
  EXPECT_EQ(Adapter().Count(), 2u);
  // Two cards need only 200, but the content does not shrink below the viewport's height.
  EXPECT_FLOAT_EQ(content.Size().y, h);
}

TEST_F(CustomizationScreen, IconsShowColoursAndTheEffectPicture) {
  Start();
  AddSet(0.5f, DiceEffect::Glow);
  AppRun& r = OpenScreen();
  // A plain built-in set, without the overlay, against the added one that glows.
  const struct {
    int card;
    bool overlay;
    DiceEffect effect;
  } cases[] = {{0, false, DiceEffect::Plain}, {2, true, DiceEffect::Glow}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.card);
    const std::string die = "DiceSet" + std::to_string(k.card) + "/DiceSetIcons/Die4";
    EXPECT_EQ(*r.driver.IsActive(die + "/EffectOverlay"), k.overlay);
    auto& icon = (*r.driver.Find(die))->RequireComponent<DiceIcon>();
    EXPECT_EQ(icon.effectIcon->sprite, DiceEffectSprite(k.effect));
    EXPECT_EQ(icon.primaryImage->color, icon.GetDiceMaterial()->primaryColor->ToColor());
  }
  auto& glowIcon = (*r.driver.Find("DiceSet2/DiceSetIcons/Die0"))->RequireComponent<DiceIcon>();
  EXPECT_FLOAT_EQ(glowIcon.primaryImage->color.r, 0.5f);
  // AddSet leaves the secondary colour alone, so the icon shows the black a new set starts with.
  EXPECT_EQ(glowIcon.secondaryImage->color, glm::vec4(0, 0, 0, 1));
}

// At every interface size the six icons of a set's card stand side by side, never over one another.
TEST_F(CustomizationScreen, EveryInterfaceSizeKeepsASetsIconsApart) {
  for (int scale : Settings::kInterfaceScales) {
    SCOPED_TRACE("interface at " + std::to_string(scale) + " %");
    Prefs::SetInt(InterfacePreferences::InterfaceScaleKey, scale);
    // Without this OpenScreen would go on with the run of the previous scale; now it starts a new
    // one that reads the stored scale.
    run.reset();
    AppRun& r = OpenScreen();
    // Far left of everything, so the first icon passes. Edges may touch, as the check below is
    // "not less than".
    float lastRight = -1e9f;
    for (int i = 0; i < 6; ++i) {
      auto& die = (*r.driver.Find("DiceSet0/DiceSetIcons/Die" + std::to_string(i)))->RequireComponent<RectTransform>();
      const UiRect box = die.CanvasBounds();
      // Icons shrunk to nothing would never overlap either, so a least width is asked for as well.
      EXPECT_GT(box.width, 20.0f) << "die " << i;
      EXPECT_GE(box.x, lastRight) << "die " << i << " lies over the one before";
      lastRight = box.x + box.width;
    }
  }
}

}  // namespace
}  // namespace tumbo
