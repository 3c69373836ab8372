// The interface scale on the real app: the customization screen's size button makes every screen
// larger at once (no restart), the choice is kept for the next start, the settings file gives the
// first value, and the hidden zones stay as large on the screen as they are at 100 %.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customize/detail/FloorSelectors.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "shell/InterfacePreferences.h"
#include "support/AppTestScene.h"

namespace tumbo {
namespace {

using testing::AppRun;

glm::vec2 CanvasSize(AppRun& r) { return r.scene.Require("Canvas").RequireComponent<Canvas>().Size(); }
float PixelsPerUnit(AppRun& r) { return r.scene.Require("Canvas").RequireComponent<Canvas>().ScaleFactor(); }
UiRect Bounds(AppRun& r, std::string_view name) {
  return (*r.driver.Find(name))->RequireComponent<RectTransform>().CanvasBounds();
}

void OpenCustomization(AppRun& r) { r.TapAndSettle("ConfigButton"); }

TEST(InterfaceScale, TheSizeButtonAppliesAtOnceAndIsKeptAcrossARestart) {
  testing::TestEnvironment env({.width = 540, .height = 960});
  {
    AppRun r;
    EXPECT_EQ(CanvasSize(r), glm::vec2(720, 1280));
    OpenCustomization(r);
    EXPECT_EQ(*r.driver.TextOf("InterfaceScaleButton/Label"), "100 %");
    const struct {
      const char* caption;
      glm::vec2 canvas;
    } steps[] = {{"125 %", {576, 1024}}, {"150 %", {480, 853.333f}}};
    for (const auto& step : steps) {
      ASSERT_TRUE(r.driver.Tap("InterfaceScaleButton"));
      r.driver.Frame();
      SCOPED_TRACE(step.caption);
      EXPECT_EQ(*r.driver.TextOf("InterfaceScaleButton/Label"), step.caption);
      EXPECT_NEAR(CanvasSize(r).x, step.canvas.x, 0.01f);
      EXPECT_NEAR(CanvasSize(r).y, step.canvas.y, 0.01f);
      // The screen shown lays out again in the same frame's canvas: it still fills the window.
      const UiRect screen = Bounds(r, "Customization");
      EXPECT_NEAR(screen.width, step.canvas.x, 0.01f);
      EXPECT_LE(Bounds(r, "SettingsGroup").Max().x, step.canvas.x);
    }
    EXPECT_EQ(Prefs::GetInt(InterfacePreferences::InterfaceScaleKey, 0), 150);
    // A screen opened afterwards is laid out for the new canvas too: three floor columns.
    r.TapAndSettle("Customization/ExitButton");
    r.TapAndSettle("ConfigButton");
    ASSERT_TRUE(r.driver.ScrollTo("FloorButton"));
    r.TapAndSettle("FloorButton");
    EXPECT_EQ((*r.driver.Find("FloorList/Content"))->RequireComponent<FloorListAdapter>().Columns(), 3);
  }
  AppRun again;  // the next start, same preferences
  EXPECT_NEAR(CanvasSize(again).x, 480.0f, 0.01f);
  OpenCustomization(again);
  EXPECT_EQ(*again.driver.TextOf("InterfaceScaleButton/Label"), "150 %");
  ASSERT_TRUE(again.driver.Tap("InterfaceScaleButton"));
  again.driver.Frame();
  EXPECT_EQ(*again.driver.TextOf("InterfaceScaleButton/Label"), "100 %") << "after the last step, the first";
  EXPECT_EQ(CanvasSize(again), glm::vec2(720, 1280));
}

TEST(InterfaceScale, TheSettingsFileGivesTheFirstValueAndAStoredValueOfNoStepFallsBackToIt) {
  testing::TestEnvironment env({.width = 540, .height = 960});
  Settings settings = Settings::Current();
  settings.interfaceScale = 125;
  Settings::Install(settings);
  {
    AppRun r;
    EXPECT_EQ(InterfacePreferences::Of(r.scene)->InterfaceScale(), 125);
    EXPECT_NEAR(CanvasSize(r).x, 576.0f, 0.01f);
  }
  Prefs::SetInt(InterfacePreferences::InterfaceScaleKey, 130);
  LogCapture log;
  AppRun r;
  EXPECT_EQ(InterfacePreferences::Of(r.scene)->InterfaceScale(), 125);
  EXPECT_TRUE(log.HasSubstring("the stored InterfaceScale 130 is not one of 100, 125, 150")) << "the log names the key";
  EXPECT_EQ(Prefs::GetInt(InterfacePreferences::InterfaceScaleKey, 0), 130) << "kept until the user picks a size";
}

// At 150 % the customization screen is taller than the window: the keyboard's focus scrolls its
// page to what it lands on, through the dice-set list and out again.
TEST(InterfaceScale, TheFocusScrollsAPageTallerThanTheWindow) {
  testing::TestEnvironment env({.width = 540, .height = 960});
  Prefs::SetInt(InterfacePreferences::InterfaceScaleKey, 150);
  AppRun r;
  OpenCustomization(r);
  const UiRect view = Bounds(r, "Customization/Body");
  ASSERT_FALSE(Bounds(r, "FloorButton").y >= view.y) << "the tile starts below the window's edge";
  std::vector<std::string> order;
  for (int i = 0; i < 30 && order.size() < 2; ++i) {
    r.driver.PressKey(Key::Tab);
    SceneObject* focused = UiSystem::Of(r.scene).Focused();
    ASSERT_NE(focused, nullptr);
    const UiRect at = focused->RequireComponent<RectTransform>().CanvasBounds();
    // What lies in the page shows in the part under the header; the header's own buttons above it.
    const UiRect in = focused->Path().find("/Body/") != std::string::npos ? view : Bounds(r, "Customization");
    EXPECT_GE(at.y, in.y - 0.5f) << focused->Path() << " is in view";
    EXPECT_LE(at.Max().y, in.Max().y + 0.5f) << focused->Path() << " is in view";
    if (focused->Name() == "DiceSet0" || focused->Name() == "FloorButton") order.push_back(focused->Name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"DiceSet0", "FloorButton"}));
}

// The zones are as large on the screen at every scale; at 100 % everything on the rolling screen
// is where it always was.
TEST(InterfaceScale, TheHiddenZonesKeepTheirSizeOnTheScreen) {
  struct Zone {
    const char* name;
    float pixelWidth;  // at 100 % on 540 x 960: 0.75 pixels per unit
  } zones[] = {{"LeftTopTrigger", 210 * 0.75f}, {"RightTopTrigger", 210 * 0.75f},
               {"LeftBottomTrigger", 120 * 0.75f}, {"RightBottomTrigger", 120 * 0.75f}};
  for (int scale : Settings::kInterfaceScales) {
    SCOPED_TRACE(std::to_string(scale) + " %");
    testing::TestEnvironment env({.width = 540, .height = 960});
    Prefs::SetInt(InterfacePreferences::InterfaceScaleKey, scale);
    AppRun r;
    const float k = PixelsPerUnit(r);
    for (const Zone& z : zones) EXPECT_NEAR(Bounds(r, z.name).width * k, z.pixelWidth, 0.01f) << z.name;
    // Whatever the scale, the bottom zones lie between the roll button and minus or plus.
    EXPECT_LE(Bounds(r, "MinusButton").Max().x, Bounds(r, "LeftBottomTrigger").x + 0.01f);
    EXPECT_LE(Bounds(r, "LeftBottomTrigger").Max().x, Bounds(r, "RollButton").x + 0.01f);
    EXPECT_LE(Bounds(r, "RollButton").Max().x, Bounds(r, "RightBottomTrigger").x + 0.01f);
    EXPECT_LE(Bounds(r, "RightBottomTrigger").Max().x, Bounds(r, "PlusButton").x + 0.01f);
    EXPECT_GE(Bounds(r, "RollButton").width, 89.0f);
    if (scale != 100) continue;
    const glm::vec2 mid{360, 0};
    EXPECT_EQ(Bounds(r, "LeftTopTrigger"), (UiRect{0, 230, 210, 1280 - 440}));
    EXPECT_EQ(Bounds(r, "LeftBottomTrigger"), (UiRect{mid.x - 146 - 60, 0, 120, 210}));
    EXPECT_EQ(Bounds(r, "RollButton"), (UiRect{mid.x - 80, 32, 160, 160}));
    EXPECT_EQ(Bounds(r, "MinusButton"), (UiRect{mid.x - 262 - 48, 54, 96, 96}));
    EXPECT_EQ(Bounds(r, "SecretButton"), (UiRect{mid.x - 150, 1280 - 210, 300, 210}));
  }
}

}  // namespace
}  // namespace tumbo
