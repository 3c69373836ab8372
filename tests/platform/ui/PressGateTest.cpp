// The toolkit's press gate: a shut gate swallows presses on its subtree (nothing beneath gets
// them either), a press begun before the gate shut gives no click, a hold does not count, and an
// opened gate gives everything back.

#include <gtest/gtest.h>

#include "UiTestContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressButton.h"
#include "platform/ui/PressGate.h"

namespace tumbo {
namespace {

struct Gated {
  testing::UiTestContext ui;
  SceneObject& beneath = ui.Box("Beneath", {360, 640}, {400, 400});
  SceneObject& panel = ui.Box("Panel", {360, 640}, {300, 300});
  SceneObject& button = ui.Box("Button", {150, 150}, {100, 100}, &panel);
  int beneathClicks = 0, clicks = 0, pressedEvents = 0, swallowed = 0;

  Gated() {
    beneath.AddComponent<Button>().onClick.Add([this] { ++beneathClicks; });
    button.AddComponent<Button>().onClick.Add([this] { ++clicks; });
    ui.Ui().OnPointerPressedListener.Add([this](const PointerEventData& e) {
      ++pressedEvents;
      swallowed += e.swallowed ? 1 : 0;
    });
    ui.Frame();
  }
  void Down() {
    ui.Ui().PointerDown(UiSystem::kMousePointer, {360, 640});
    ui.Frame();
  }
  void Up() {
    ui.Ui().PointerUp(UiSystem::kMousePointer, {360, 640});
    ui.Frame();
  }
};

TEST(PressGate, AShutGateSwallowsPressesOnItsSubtreeAndOpensAgain) {
  Gated f;
  PressGate::On(f.panel).Shut();
  EXPECT_TRUE(PressGate::HoldsOff(&f.button));
  EXPECT_FALSE(PressGate::HoldsOff(&f.beneath));
  f.ui.Tap({360, 640});
  EXPECT_EQ(f.clicks, 0);
  EXPECT_EQ(f.beneathClicks, 0) << "swallowed, not passed to what lies beneath";
  EXPECT_EQ(f.swallowed, 1) << "the 3-D scene's routing is told";
  PressGate::On(f.panel).Open();
  f.ui.Tap({360, 640});
  EXPECT_EQ(f.clicks, 1);
  EXPECT_EQ(f.swallowed, 1);
}

TEST(PressGate, APressBegunBeforeTheGateShutGivesNoClick) {
  Gated f;
  f.Down();
  PressGate::On(f.panel).Shut();  // say, a slide starts while the finger is down
  f.Up();
  EXPECT_EQ(f.clicks, 0);
  PressGate::On(f.panel).Open();
  f.Down();
  f.Up();
  EXPECT_EQ(f.clicks, 1);
}

TEST(PressGate, AHoldUnderAShutGateDoesNotCount) {
  testing::UiTestContext ui;
  SceneObject& zone = ui.Box("Zone", {360, 640}, {200, 200});
  auto& control = zone.AddComponent<LongPressButton>();
  int fired = 0;
  control.onLongPress.Add([&] { ++fired; });
  ui.Frame();
  ui.Ui().PointerDown(UiSystem::kMousePointer, {360, 640});
  ui.Frame();
  PressGate::On(zone).Shut();
  for (int i = 0; i < 60; ++i) ui.Frame();
  EXPECT_EQ(fired, 0);
  PressGate::On(zone).Open();
  for (int i = 0; i < 30; ++i) ui.Frame();
  EXPECT_EQ(fired, 1) << "the time held while open counts";
}

}  // namespace
}  // namespace tumbo
