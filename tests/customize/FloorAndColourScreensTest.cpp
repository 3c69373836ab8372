// The floor screen and the interface-colour screen on the real app scene, with the colour popup:
// what the table and the themed controls show while the user drags and after confirming, what
// is stored across a restart, and the analytics events on leaving.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "look/FloorCustomizationController.h"
#include "look/UiColor.h"
#include "look/UiCustomizationController.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "support/AppRun.h"
#include "customize/ButtonPanel.h"
#include "customize/ColorPopup.h"
#include "customize/detail/FloorSelectors.h"
#include "shell/CustomizableButton.h"
#include "shell/CustomizableContrast.h"
#include "shell/CustomizableGraphic.h"

namespace tumbo {
namespace {

using testing::AppRun;

// Fixture for the floor and colour screens. OpenFloors() and OpenColours() start the app if needed
// and go through the customization screen. Pick() works on whichever screen is open and leaves the
// popup open, so a test can look at the live colour before it confirms.
class Screens : public testing::AppRunTest {
 protected:
  AppRun& OpenFloors() {
    // Starts the app only if none is running, so the same helper also works after Restart().
    AppRun& r = run ? *run : Start();
    r.TapAndSettle("ConfigButton");
    r.TapAndSettle("FloorButton");
    EXPECT_TRUE(*r.driver.IsActive("FloorScreen"));
    return r;
  }
  AppRun& OpenColours() {
    AppRun& r = run ? *run : Start();
    r.TapAndSettle("ConfigButton");
    r.TapAndSettle("ButtonsButton");
    EXPECT_TRUE(*r.driver.IsActive("ButtonScreen"));
    return r;
  }
  FloorSelectButton& FloorButton(int i) {
    return (*run->driver.Find("Content/Floor" + std::to_string(i)))->RequireComponent<FloorSelectButton>();
  }
  std::string TableFloor() { return run->app.look.floor->material->Name(); }
  // Reads the material on the table itself, so it shows a live tint before anything is stored.
  glm::vec4 TableFloorColor() { return run->app.look.floor->material->color(); }
  ColorPicker& Picker() { return (*run->driver.Find("ColorPicker"))->RequireComponent<ColorPicker>(); }
  std::vector<std::string> Events() { return env.analytics->Names(); }
  int Count(const std::string& name) {
    auto names = Events();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  /// Opens the popup with `opener`, picks the colour at a point of the square and waits for it.
  void Pick(std::string_view opener, float s, float v) {
    // The popup stays open after this helper; the caller confirms it, by SelectButton or by a tap
    // outside the box.
    ASSERT_TRUE(run->driver.Tap(opener));
    run->driver.Wait(0.5f);
    ColorPicker& p = Picker();
    auto& rect = p.Rect();
    // The square's point (s, v) in canvas units, then in pixels.
    const float half = (rect.Size().x * 0.5f * (1.0f - p.ringShare) - rect.Size().x * 0.5f * p.gapShare) / std::sqrt(2.0f);
    const UiRect bounds = rect.CanvasBounds();
    // Maps 0..1 to -1..1 around the centre: (0.25, 0.75) becomes (-0.5, 0.5), left of the centre
    // and above it. Taking one unit off `half` keeps a tap at 0 or 1 within the square's edge.
    const glm::vec2 centre = bounds.Center() + (glm::vec2(s, v) * 2.0f - 1.0f) * (half - 1.0f);
    run->driver.TapAt(run->driver.CanvasToPixel(centre));
  }
};

TEST_F(Screens, TheFirstOpeningHighlightsTheActiveFloorAndShowsItsColour) {
  AppRun& r = OpenFloors();
  // The floor that lies on the table on a first start.
  const FloorSetting* wood = FindFloor("WoodHard");
  ASSERT_NE(wood, nullptr);
  EXPECT_TRUE(FloorButton(wood->index).IsSelected());
  int selected = 0;
  // IsSelected() adds 0 or 1, so the sum is the number of highlighted buttons and a second
  // highlight would show up as 2.
  for (int i = 0; i < 24; ++i) selected += FloorButton(i).IsSelected();
  EXPECT_EQ(selected, 1);
  auto& swatch = (*r.driver.Find("FloorColorButton/Swatch"))->RequireComponent<Image>();
  EXPECT_EQ(swatch.color, wood->defaultColor);
  // Leaving logs the floor even without a change.
  r.TapAndSettle("FloorScreen/ExitButton");
  EXPECT_EQ(Count("floor_updated"), 1);
}

// Dark floors look alike as small pictures: every button names its floor, no two alike.
TEST_F(Screens, EveryFloorButtonShowsTheFloorsName) {
  OpenFloors();
  std::set<std::string> names;
  for (int i = 0; i < 24; ++i) {
    SceneObject* caption = FloorButton(i).Object().FindDescendant("Caption");
    ASSERT_NE(caption, nullptr) << "floor " << i;
    const std::string& name = caption->RequireComponent<Text>().text;
    EXPECT_FALSE(name.empty()) << "floor " << i;
    // Ties the button at place i to the floor at index i, so a grid in another order fails even if
    // all the names are there.
    EXPECT_EQ(name, FloorCaption(FloorSettings()[static_cast<std::size_t>(i)]));
    names.insert(name);
  }
  // A set drops duplicates, so two floors with the same caption would leave fewer than 24.
  EXPECT_EQ(names.size(), 24u);
  // The loop compares the buttons with FloorCaption() itself; this line pins what that function
  // makes of a name.
  EXPECT_EQ(FloorCaption(*FindFloor("WoodHard")), "Hard wood");
}

TEST_F(Screens, AChosenAndTintedFloorShowsAtOnceAndSurvivesARestart) {
  AppRun& r = OpenFloors();
  ASSERT_TRUE(r.driver.Tap("Floor5"));
  // The material's name identifies the floor on the table, in the stored colours and in the logged
  // event.
  const std::string chosen = FloorSettings()[5].material->Name();
  EXPECT_EQ(TableFloor(), chosen) << "the table shows the floor at once";
  EXPECT_TRUE(FloorButton(5).IsSelected());
  EXPECT_FALSE(FloorButton(FindFloor("WoodHard")->index).IsSelected());

  Pick("FloorColorButton", 0.25f, 0.75f);
  // Copied while the popup is open, as the same value is compared after the confirmation and again
  // after the restart.
  const glm::vec4 live = Picker().Color();
  EXPECT_EQ(TableFloorColor(), live) << "the floor on the table follows the popup live";
  EXPECT_EQ((*r.driver.Find("Floor5/Picture"))->RequireComponent<RawImage>().color, live);
  // The table and the small picture already show the colour here, but no entry exists for it yet.
  EXPECT_FALSE(Prefs::HasKey(chosen)) << "stored only on confirmation";
  ASSERT_TRUE(r.driver.Tap("SelectButton"));
  EXPECT_EQ(StoredColor::GetColor(chosen, {}), live);
  r.driver.Wait(0.5f);
  r.TapAndSettle("FloorScreen/ExitButton");
  auto events = env.analytics->Events();
  // Searches from the back to get the latest event of that name.
  auto logged = std::find_if(events.rbegin(), events.rend(), [](auto& e) { return e.name == "floor_updated"; });
  ASSERT_NE(logged, events.rend());
  // The second parameter of the event carries the floor's name.
  EXPECT_EQ(std::get<std::string>(logged->params[1].value), chosen);

  Restart();
  EXPECT_EQ(TableFloor(), chosen);
  // The tint has to come back with the floor, not only the choice of floor.
  EXPECT_EQ(TableFloorColor(), live);
  OpenFloors();
  EXPECT_TRUE(FloorButton(5).IsSelected());
}

// The grid is built once; a randomize changes the floor behind it.
TEST_F(Screens, ALaterOpeningShowsAndEditsTheFloorOnTheTable) {
  AppRun& r = OpenFloors();
  // This first visit builds the grid with WoodHard highlighted. Only then does the floor change,
  // so the next opening has to catch up.
  r.TapAndSettle("FloorScreen/ExitButton");
  const FloorSetting& before = *FindFloor("WoodHard");
  // A copy, because the material may change later and is compared with this value at the end.
  const glm::vec4 beforeColor = before.material->color();
  const FloorSetting& now = FloorSettings()[7];
  auto& floors = r.scene.RequireComponent<FloorCustomizationController>(FloorCustomizationController::kObjectName);
  const glm::vec4 randomized{0.2f, 0.6f, 0.3f, 1.0f};
  now.material->SetColor(randomized);  // what the randomizer does
  // SaveColor gets a colour but no floor, so the new floor is made active first.
  floors.SetActiveFloorSetting(now);
  floors.SaveColor(randomized);

  r.TapAndSettle("FloorButton");
  EXPECT_TRUE(FloorButton(7).IsSelected());
  EXPECT_FALSE(FloorButton(before.index).IsSelected());
  EXPECT_EQ((*r.driver.Find("FloorColorButton/Swatch"))->RequireComponent<Image>().color, randomized);
  EXPECT_EQ((*r.driver.Find("Floor7/Picture"))->RequireComponent<RawImage>().color, randomized);

  Pick("FloorColorButton", 0.3f, 0.8f);
  const glm::vec4 picked = Picker().Color();
  ASSERT_TRUE(r.driver.Tap("SelectButton"));
  EXPECT_EQ(TableFloorColor(), picked);
  EXPECT_EQ(StoredColor::GetColor(now.material->Name(), {}), picked) << "stored under the floor on the table";
  // If the screen went by its own last choice and not by the floor on the table, the picked colour
  // would land on WoodHard.
  EXPECT_EQ(before.material->color(), beforeColor) << "the floor chosen here last is not tinted";
  EXPECT_EQ((*r.driver.Find("Floor7/Picture"))->RequireComponent<RawImage>().color, picked);
}

TEST_F(Screens, TheFloorResetStoresTheDefaultAtOnce) {
  AppRun& r = OpenFloors();
  ASSERT_TRUE(r.driver.Tap("Floor2"));
  // A tint is confirmed and stored first, so the reset has something to replace.
  Pick("FloorColorButton", 0.9f, 0.4f);
  ASSERT_TRUE(r.driver.Tap("SelectButton"));
  r.driver.Wait(0.5f);
  ASSERT_TRUE(r.driver.Tap("FloorResetButton"));
  const FloorSetting& floor = FloorSettings()[2];
  EXPECT_EQ(TableFloorColor(), floor.defaultColor);
  // Checked with the screen still open: the reset needs neither a confirmation nor the exit to be
  // stored.
  EXPECT_EQ(StoredColor::GetColor(floor.material->Name(), {}), floor.defaultColor);
}

TEST_F(Screens, ThemedButtonsShowTheirRoleFromTheFirstFrame) {
  AppRun& r = Start();  // one frame has run
  // Counts the buttons looked at; the check after the loop keeps the test from passing when none
  // was found.
  int checked = 0;
  for (CustomizableButton* themed : r.scene.Require("Canvas").GetComponentsInChildren<CustomizableButton>()) {
    if (!themed->Object().ActiveInHierarchy()) continue;
    Button& button = *themed->button;
    // A disabled button shows its disabled colour, so the expectation depends on the state each
    // button has at that moment.
    const glm::vec4 expected = button.IsInteractable() ? button.colors.normalColor : button.colors.disabledColor;
    EXPECT_EQ(button.targetGraphic->Tint(), expected * button.colors.colorMultiplier) << themed->Object().Path();
    for (CustomizableContrast* onTop : themed->Object().GetComponentsInChildren<CustomizableContrast>()) {
      // The contrast component can sit on an object without a graphic of its own, which has no
      // tint to check.
      if (auto* g = onTop->Object().GetComponent<Graphic>()) {
        // A white tint leaves the glyph's own colour as it is; the button's tint must not reach
        // it.
        EXPECT_EQ(g->Tint(), glm::vec4(1.0f)) << "its glyph keeps the contrast colour: " << onTop->Object().Path();
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(Screens, AnInterfaceColourRepaintsOnlyTheExampleUntilConfirmed) {
  AppRun& r = OpenColours();
  auto& roll = (*r.driver.Find("RollButton", true))->RequireComponent<Button>();
  // Taken by value, since `roll` refers to the live button, whose colours change on confirmation.
  const glm::vec4 before = roll.colors.normalColor;
  Pick("PrimaryButton", 0.8f, 0.3f);
  const glm::vec4 chosen = Picker().Color();
  EXPECT_TRUE(*r.driver.IsActive("ButtonExample"));
  EXPECT_EQ((*r.driver.Find("ButtonExample"))->RequireComponent<Image>().color, chosen);
  EXPECT_EQ(roll.colors.normalColor, before) << "themed controls wait for the confirmation";
  r.driver.TapAt(r.driver.CanvasToPixel({360, 30}));  // outside the box: confirms
  EXPECT_FALSE(*r.driver.IsActive("ButtonExample"));
  EXPECT_EQ(r.app.uiColors->GetUiColor(UiColor::PRIMARY), chosen);
  EXPECT_NE(roll.colors.normalColor, before) << "the roll button repaints";
  // The tolerance is one step of an 8-bit channel: 0.5, for example, may come back as 128/255,
  // about 0.502.
  EXPECT_NEAR(roll.colors.normalColor.r, chosen.r, 1.0f / 255.0f);
  EXPECT_NEAR(roll.colors.normalColor.b, chosen.b, 1.0f / 255.0f);
  r.driver.Wait(0.5f);
  r.TapAndSettle("ButtonScreen/ExitButton");
  EXPECT_EQ(Count("button_colors_updated"), 1);

  Restart();
  // The colour came through a tap outside the box, and that way of confirming has to store it too.
  EXPECT_EQ(run->app.uiColors->GetUiColor(UiColor::PRIMARY), chosen);
}

TEST_F(Screens, ARoleNameThatIsNoRoleEditsTheWarningColour) {
  AppRun& r = OpenColours();
  auto& panel = r.scene.Require("ButtonScreen").RequireComponent<ButtonPanel>();
  panel.OnUiColorButtonClicked(std::string_view("primary"));  // names are case-sensitive
  r.driver.Wait(0.5f);
  const glm::vec4 warn = r.app.uiColors->GetUiColor(UiColor::WARN);
  // Compares red, green and blue only; alpha is not part of the check.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Picker().Color()[i], warn[i], 1e-5f);
  panel.GoBack();  // Escape confirms the popup and stays
  EXPECT_TRUE(*r.driver.IsActive("ButtonScreen"));
}

TEST_F(Screens, LeavingTheColourScreenLogsOnlyAfterAConfirmedColour) {
  AppRun& r = OpenColours();
  ASSERT_TRUE(r.driver.Tap("ResetButton"));
  EXPECT_EQ(Count("button_colors_reset"), 1);
  r.TapAndSettle("ButtonScreen/ExitButton");
  // The reset raised its own event, and leaving adds no second one.
  EXPECT_EQ(Count("button_colors_updated"), 0) << "a reset alone is not an update";
  // Each opening starts clean: a colour confirmed earlier does not count again.
  r.TapAndSettle("ButtonsButton");
  Pick("AccentButton", 0.5f, 0.5f);
  ASSERT_TRUE(r.driver.Tap("SelectButton"));
  r.driver.Wait(0.5f);
  r.TapAndSettle("ButtonScreen/ExitButton");
  r.TapAndSettle("ButtonsButton");
  r.TapAndSettle("ButtonScreen/ExitButton");
  // Over three visits the count goes 0, 1, 1: a reset only, then a confirmed accent colour, then a
  // visit without any change.
  EXPECT_EQ(Count("button_colors_updated"), 1);
}

}  // namespace
}  // namespace tumbo
