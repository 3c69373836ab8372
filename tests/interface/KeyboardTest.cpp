// The keyboard on the real rolling screen leaves no trace of the trick: whatever the navigation
// keys do, no zone is armed or held, the dice stay where they lie, and the picture is the one
// before the keys plus, at most, the focus ring around one of the screen's real controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/LongPressButton.h"
#include "platform/ui/UiSystem.h"
#include "rules/TriggerController.h"
#include "shell/UIController.h"
#include "support/AppTestScene.h"

namespace tumbo {
namespace {

using testing::AppRun;

std::vector<glm::vec3> DicePositions(AppRun& r) {
  std::vector<glm::vec3> out;
  for (const auto& die : r.app.dice->Dice()) out.push_back(die->transform().Position());
  return out;
}

TEST(KeyboardOnTheRollingScreen, NoKeySequenceArmsAZoneOrChangesMoreThanTheRing) {
  testing::TestEnvironment env({.width = 540, .height = 960, .safeArea = {}, .seed = 5, .manualClockAt = {}});
  AppRun r(testing::WithoutPrompts(), 5);
  UiSystem& ui = UiSystem::Of(r.scene);
  auto& screens = r.scene.RequireComponent<UIController>(UIController::kObjectName);
  std::vector<LongPressButton*> zones = r.scene.Require("Canvas").GetComponentsInChildren<LongPressButton>(true);
  ASSERT_EQ(zones.size(), 5u) << "the four zones and the secret button";
  const std::set<std::string> realControls{"ReorderButton", "ConfigButton", "RollButton", "PlusButton", "MinusButton"};

  r.driver.Wait(1.0f);  // the die settles on the table
  DrawList before;
  ui.BuildDrawList(before);
  const std::vector<glm::vec3> dice = DicePositions(r);
  // Every navigation key (and Escape and the sound key, which the rolling screen also hears), in
  // a long seeded jumble: the keys that press a control (Return, Space, Plus, Minus) act on
  // real controls by design and are left out.
  const Key keys[] = {Key::Tab, Key::ShiftTab, Key::Left, Key::Right, Key::Up, Key::Down, Key::Escape, Key::M};
  std::mt19937 pick(11);
  std::set<std::string> ringed;
  for (int i = 0; i < 240; ++i) {
    const Key key = keys[pick() % std::size(keys)];
    ui.KeyDown(key);
    r.driver.Frame();
    SCOPED_TRACE("key " + std::to_string(i) + " (" + std::to_string(static_cast<int>(key)) + ")");
    ASSERT_FALSE(r.app.triggers->GetActiveTrigger().has_value()) << "a key armed a zone";
    for (LongPressButton* zone : zones) ASSERT_FALSE(zone->IsHolding() || zone->FiredThisPress()) << zone->Object().Path();
    ASSERT_EQ(screens.CurrentScreen(), UiScreen::Main);
    ASSERT_FALSE(r.app.dice->IsRolling());
    ASSERT_EQ(DicePositions(r), dice);

    DrawList now;
    ui.BuildDrawList(now);
    ASSERT_GE(now.vertices.size(), before.vertices.size());
    for (std::size_t v = 0; v < before.vertices.size(); ++v) {
      ASSERT_EQ(now.vertices[v].position, before.vertices[v].position) << "vertex " << v;
      ASSERT_EQ(now.vertices[v].color, before.vertices[v].color) << "vertex " << v;
    }
    SceneObject* focused = ui.Focused();
    if (now.vertices.size() == before.vertices.size()) continue;
    ASSERT_NE(focused, nullptr) << "something was drawn without a focus";
    ASSERT_TRUE(realControls.contains(focused->Name())) << focused->Path();
    ringed.insert(focused->Name());
  }
  EXPECT_EQ(ringed, (std::set<std::string>{"ReorderButton", "ConfigButton", "RollButton", "PlusButton"}))
      << "the walk reached every control that is on (one die: minus is off)";
}

}  // namespace
}  // namespace tumbo
