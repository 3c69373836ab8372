// The rolling screen on the headless roll scene with a camera and the interface. The roll path's
// edge cases run end to end in tests/e2e; here: trigger names, the die taps through the upper
// zones, and the score of the dice in play only.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/DiceController.h"
#include "engine/DiceTable.h"
#include "engine/PhysicsDie.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/storage/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LongPressButton.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "rules/TriggerController.h"
#include "screens/Interface.h"
#include "screens/MainPanel.h"
#include "support/AppTestScene.h"

namespace tumbo {
namespace {

struct MainScreen : ::testing::Test {
  testing::AppTestScene app{{.seed = 3}};
  Scene& scene = app.scene;
  WidgetDriver& driver = app.driver;
  DiceController* dice = app.app.dice;
  TriggerController* latch = app.app.triggers;
  Interface& ui = app.app.ui;

  void Frame() { app.Frame(); }
  /// Moves the die in play so that it lies under the centre of a widget.
  void PutDieUnder(std::string_view widget) {
    glm::vec2 px = *driver.CentreOf(widget);
    Ray ray = app.app.look.camera->ViewportPointToRay({px.x / Screen::Width(), px.y / Screen::Height(), 0});
    glm::vec3 floor = ray.GetPoint(ray.DistanceToHorizontalPlane(0.5f));
    dice->ActiveDice().front()->transform().SetPosition(floor);
  }
};

TEST_F(MainScreen, TriggerNamesAreCaseSensitiveAndDefaultToLeftBottom) {
  struct Case {
    const char* text;
    Trigger expected;
  } cases[] = {{"LeftTop", Trigger::LeftTop},       {"RightTop", Trigger::RightTop},
               {"RightBottom", Trigger::RightBottom}, {"LeftBottom", Trigger::LeftBottom},
               {"lefttop", Trigger::LeftBottom},    {"", Trigger::LeftBottom},
               {"Middle", Trigger::LeftBottom}};
  std::vector<Trigger> raised;
  latch->OnTriggerSetListener.Add([&](Trigger t) { raised.push_back(t); });
  for (const Case& c : cases) {
    ui.mainPanel->OnTriggerButtonClicked(c.text);
    EXPECT_EQ(latch->GetActiveTrigger(), c.expected) << "'" << c.text << "'";
  }
  EXPECT_EQ(raised.size(), std::size(cases));  // the latch's event on every press
}

TEST_F(MainScreen, ZonesLatchTheirTriggerOnALongPress) {
  struct Case {
    const char* zone;
    Trigger trigger;
  } cases[] = {{"LeftTopTrigger", Trigger::LeftTop},
               {"RightTopTrigger", Trigger::RightTop},
               {"LeftBottomTrigger", Trigger::LeftBottom},
               {"RightBottomTrigger", Trigger::RightBottom}};
  for (const Case& c : cases) {
    latch->Reset();
    auto& zone = scene.Require(c.zone).RequireComponent<LongPressButton>();
    EXPECT_EQ(zone.transition, Transition::None) << c.zone;  // no visible sign
    zone.onLongPress.Invoke();
    EXPECT_EQ(latch->GetActiveTrigger(), c.trigger) << c.zone;
  }
}

TEST_F(MainScreen, DieUnderAnUpperZoneCanBeTappedButNotUnderAButton) {
  PutDieUnder("LeftTopTrigger");
  Frame();
  driver.Tap("LeftTopTrigger");
  EXPECT_EQ(dice->GetAmountOfDice(), 0);
  EXPECT_FALSE(*driver.IsInteractable("RollButton"));
  driver.Tap("LeftTopTrigger");
  EXPECT_EQ(dice->GetAmountOfDice(), 1);

  PutDieUnder("ReorderButton");
  Frame();
  driver.Tap("ReorderButton");  // the button takes it; the die stays in play
  EXPECT_EQ(dice->GetAmountOfDice(), 1);
}

TEST_F(MainScreen, ScoreCountsTheDiceInPlayOnly) {
  dice->SetAmountOfDice(3);
  dice->Roll(nullptr);
  for (int i = 0; i < 3000 && dice->IsRolling(); ++i) Frame();
  ASSERT_FALSE(dice->IsRolling());
  auto& score = scene.Require("Score").RequireComponent<Text>();
  EXPECT_EQ(score.text, std::to_string(dice->GetScore()));
  PhysicsDie* out = dice->ActiveDice().front();
  int withAll = dice->GetScore();
  dice->ToggleDisableDie(*out);
  ui.mainPanel->ShowScore();
  EXPECT_EQ(score.text, std::to_string(dice->GetScore()));
  EXPECT_LT(dice->GetScore(), withAll);  // every face counts at least 1
}

}  // namespace
}  // namespace tumbo
