// The keyboard focus: Tab and the arrows walk the controls a press could reach, in reading order;
// Return and Space click the focused one; the arrows work an adjustable; the ring is drawn around
// the focused control only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestContext.h"
#include "platform/ui/ArrowKeySteps.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/LongPressButton.h"
#include "platform/ui/PressGate.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

namespace tumbo {
namespace {

// Shared screen for three of the tests: seven buttons, a long-press zone, a plain sheet and a
// colour wheel, of which four controls can take the focus. The click and key listeners capture
// this, so a Focus has to stay where it was built; a copy or a move would leave them writing to
// the old object.
struct Focus {
  testing::UiTestContext ui;
  std::vector<Key> raised;
  int clicksA = 0, clicksC = 0;

  Focus() {
    // Row one: B lies right of A and a little higher, still the same row.
    ui.Box("A", {200, 1100}, {120, 100}).AddComponent<Button>().onClick.Add([this] { ++clicksA; });
    // B spans 1070 to 1170 in height and A 1050 to 1150, so the two overlap. Sorting by height
    // alone would put B first, since y grows upwards; the expected order A, B needs rows to be
    // grouped before they are read left to right.
    ui.Box("B", {500, 1120}, {120, 100}).AddComponent<Button>();
    // Row two: C; beside it a control that is off, one that is hidden, and a long-press zone.
    ui.Box("C", {360, 800}, {120, 100}).AddComponent<Button>().onClick.Add([this] { ++clicksC; });
    ui.Box("Off", {600, 800}, {100, 100}).AddComponent<Button>().SetInteractable(false);
    SceneObject& hidden = ui.Box("Hidden", {500, 800}, {60, 60});
    hidden.AddComponent<Button>();
    hidden.SetActive(false);
    ui.Box("Zone", {100, 800}, {100, 100}).AddComponent<LongPressButton>();
    // A control under a sheet drawn over it, and one under a shut gate.
    ui.Box("Covered", {200, 450}, {100, 100}).AddComponent<Button>();
    // The sheet has no Button, so it never enters the order itself. It spans 50 to 350 across and
    // 300 to 600 up, which hides the whole of Covered, and it is created later, so it draws on
    // top.
    ui.Box("Sheet", {200, 450}, {300, 300});
    SceneObject& gated = ui.Box("Gated", {560, 450}, {100, 100});
    gated.AddComponent<Button>();
    PressGate::On(gated).Shut();
    // A colour wheel without its square: its middle shows what lies behind.
    SceneObject& wheel = ui.scene.CreateObject("Wheel", ui.canvas);
    wheel.AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, {360, 160}, {240, 240});
    wheel.AddComponent<ColorPicker>().SetWithSaturation(false);
    // Records the keys that get through to the screen's listeners; a key the focus uses up must
    // not show here.
    ui.Ui().OnKeyPressedListener.Add([this](Key k) { raised.push_back(k); });
    ui.Frame();
  }
  // Sends one key, runs a frame and names the control focused afterwards, or gives "none", so a
  // test can check a key and its result in one line.
  std::string Press(Key key) {
    ui.Ui().KeyDown(key);
    ui.Frame();
    SceneObject* f = ui.Ui().Focused();
    return f ? f->Name() : "none";
  }
  ColorPicker& Wheel() { return ui.scene.Require("Wheel").RequireComponent<ColorPicker>(); }
};

TEST(KeyboardFocus, WalksReachableControlsInReadingOrderAndWraps) {
  Focus f;
  std::vector<std::string> order;
  for (SceneObject* o : f.ui.Ui().FocusOrder()) order.push_back(o->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "Wheel"}))
      << "not the disabled, hidden, long-press, covered or gated controls";
  // Each step starts from where the one before it ended, so the order matters. Tab from Wheel
  // wraps to A and Left from A wraps back to Wheel. While Wheel has the focus only Tab and
  // ShiftTab are pressed, because there the arrows would change the colour instead of moving on.
  struct Step {
    Key key;
    const char* focus;
  } steps[] = {{Key::Tab, "A"},     {Key::Tab, "B"},      {Key::Right, "C"},     {Key::Down, "Wheel"},
               {Key::Tab, "A"},     {Key::ShiftTab, "Wheel"}, {Key::ShiftTab, "C"}, {Key::Up, "B"},
               {Key::Left, "A"},    {Key::Left, "Wheel"}};
  EXPECT_EQ(f.ui.Ui().Focused(), nullptr);
  for (const Step& s : steps) EXPECT_EQ(f.Press(s.key), s.focus) << "after key " << static_cast<int>(s.key);
  EXPECT_TRUE(f.raised.empty()) << "Tab and the arrows belong to the focus";
}

TEST(KeyboardFocus, ReturnAndSpaceClickTheFocusedControlOtherwiseTheyPassOn) {
  Focus f;
  f.Press(Key::Return);
  EXPECT_EQ(f.raised, std::vector<Key>{Key::Return}) << "nothing focused: the screen's key";
  f.Press(Key::Tab);
  f.Press(Key::Return);
  f.Press(Key::Space);
  EXPECT_EQ(f.clicksA, 2);
  EXPECT_EQ(f.raised.size(), 1u);
  f.Press(Key::Escape);
  EXPECT_EQ(f.raised.back(), Key::Escape) << "Escape always reaches the listeners";
  // A control that turns off under the focus takes the focus with it; a pointer press ends it.
  f.ui.scene.Require("A").RequireComponent<Button>().SetInteractable(false);
  // Checked without a frame in between: the focus has to be gone as soon as the button is off. A
  // is then out of the order too, so the next Tab lands on B.
  EXPECT_EQ(f.ui.Ui().Focused(), nullptr);
  EXPECT_EQ(f.Press(Key::Tab), "B");
  // The point lies in an empty corner, so the tap ends the focus without pressing another control.
  f.ui.Tap({20, 20});
  EXPECT_EQ(f.ui.Ui().Focused(), nullptr);
  EXPECT_EQ(f.Press(Key::Space), "none");
  EXPECT_EQ(f.raised.back(), Key::Space);
}

TEST(KeyboardFocus, ArrowsAdjustAStepperAlongItsAxisAndMoveOnAcrossIt) {
  testing::UiTestContext ui;
  int value = 0;
  SceneObject& stepper = ui.Box("Stepper", {360, 640}, {400, 100});
  Button& minus = ui.Box("Minus", {50, 50}, {80, 80}, &stepper).AddComponent<Button>();
  Button& plus = ui.Box("Plus", {350, 50}, {80, 80}, &stepper).AddComponent<Button>();
  minus.onClick.Add([&] { --value; });
  plus.onClick.Add([&] { ++value; });
  ArrowKeySteps::On(stepper, ArrowKeySteps::Axis::Horizontal, plus, minus);
  ui.Box("Below", {360, 300}, {100, 100}).AddComponent<Button>();
  ui.Frame();
  auto press = [&](Key k) {
    ui.Ui().KeyDown(k);
    ui.Frame();
  };
  press(Key::Tab);
  ASSERT_EQ(ui.Ui().Focused(), &minus.Object());
  // Minus holds the focus, yet Right clicks Plus: the arrow's direction picks the button, not the
  // focus. Two steps up and one down leave 1.
  press(Key::Right);
  press(Key::Right);
  press(Key::Left);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(ui.Ui().Focused(), &minus.Object()) << "the focus stays while the stepper steps";
  plus.SetInteractable(false);
  press(Key::Right);
  EXPECT_EQ(value, 1) << "a step that is off does nothing";
  // Plus is off and so out of the walk, which makes Below the next control after Minus. This also
  // shows that the dead Right before it left the focus on Minus.
  press(Key::Down);
  EXPECT_EQ(ui.Ui().Focused()->Name(), "Below") << "across the axis the focus moves on";
}

TEST(KeyboardFocus, TheWheelTurnsItsHueAndMovesItsValue) {
  testing::UiTestContext ui;
  SceneObject& o = ui.scene.CreateObject("Wheel", ui.canvas);
  o.AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, {360, 640}, {400, 400});
  auto& wheel = o.AddComponent<ColorPicker>();
  std::vector<glm::vec4> reported;
  wheel.OnColorChangedListener.Add([&](glm::vec4 c) { reported.push_back(c); });
  // Half a hue step above zero, so one Left crosses the wrap: 1/144 - 2/144 = -1/144, which comes
  // round to 143/144. Two Rights then give 1/144 and 3/144.
  wheel.h = 1.0f / 144.0f;
  wheel.v = 0.97f;
  ui.Frame();
  auto press = [&](Key k) {
    ui.Ui().KeyDown(k);
    ui.Frame();
  };
  press(Key::Tab);
  ASSERT_EQ(ui.Ui().Focused(), &o);
  press(Key::Left);
  EXPECT_NEAR(wheel.h, 1.0f - 1.0f / 144.0f, 1e-5f) << "the hue wraps below red";
  press(Key::Right);
  press(Key::Right);
  EXPECT_NEAR(wheel.h, 1.0f / 144.0f + wheel.hueStep, 1e-5f);
  press(Key::Up);
  // A step of 0.05 from 0.97 would reach 1.02 and is held at 1. The Down after it starts from 1,
  // not 1.02, hence 0.95.
  EXPECT_FLOAT_EQ(wheel.v, 1.0f) << "the value stops at the top";
  press(Key::Down);
  EXPECT_NEAR(wheel.v, 0.95f, 1e-5f);
  // Left, Right, Right, Up and Down make five. The Up that was cut short counts, while setting h
  // and v directly reported nothing.
  EXPECT_EQ(reported.size(), 5u) << "every step reports the colour";
  EXPECT_EQ(wheel.s, 1.0f) << "the arrows leave the saturation alone";
}

TEST(KeyboardFocus, AScrollListsControlsComeTogetherAndTheListScrollsToTheFocus) {
  testing::UiTestContext ui;
  ui.Box("Above", {360, 1000}, {100, 100}).AddComponent<Button>();
  // A view 200 high on a list of six rows of 100: two rows show at a time.
  SceneObject& list = ui.Box("List", {360, 640}, {300, 200});
  list.AddComponent<RectMask>();
  SceneObject& content = ui.scene.CreateObject("Content", &list);
  auto& contentRect = content.AddComponent<RectTransform>();
  // Hung by its top edge from the top of the list, so Row0 and Row1 show before any scrolling.
  contentRect.Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {300, 600});
  for (int row = 0; row < 6; ++row)
    ui.Box("Row" + std::to_string(row), {150, 550.0f - 100.0f * static_cast<float>(row)}, {280, 90}, &content)
        .AddComponent<Button>();
  list.AddComponent<ScrollRect>().content = &contentRect;
  ui.Box("Below", {360, 300}, {100, 100}).AddComponent<Button>();
  ui.Frame();
  std::vector<std::string> order;
  for (SceneObject* o : ui.Ui().FocusOrder()) order.push_back(o->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"Above", "Row0", "Row1", "Row2", "Row3", "Row4", "Row5", "Below"}))
      << "the rows out of view take the focus too, in the list's place";
  // Seven Tabs: one for Above, then one for each of the six rows.
  for (int i = 0; i < 7; ++i) {
    ui.Ui().KeyDown(Key::Tab);
    ui.Frame();
  }
  ASSERT_EQ(ui.Ui().Focused()->Name(), "Row5");
  // The view spans 540 to 740. Unscrolled, this point is the centre of Row1 (740 - 150); with the
  // content's bottom edge at 540 it is the centre of Row5, so the hit proves the list has moved.
  auto hits = ui.Ui().RaycastAll({360, 590});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().object->Name(), "Row5") << "scrolled to the last row, which shows at the bottom of the view";
  ui.Ui().KeyDown(Key::Tab);
  ui.Frame();
  EXPECT_EQ(ui.Ui().Focused()->Name(), "Below");
  // No frame runs between these three keys, so each must move the focus at once: Row5, Row4, Row3.
  ui.Ui().KeyDown(Key::ShiftTab);
  ui.Ui().KeyDown(Key::ShiftTab);
  ui.Ui().KeyDown(Key::ShiftTab);
  ui.Frame();
  EXPECT_EQ(ui.Ui().Focused()->Name(), "Row3");
}

TEST(KeyboardFocus, TheRingIsDrawnAroundTheFocusedControlOnlyInTheRingColour) {
  Focus f;
  DrawList plain, ringed;
  f.ui.Ui().BuildDrawList(plain);
  f.Press(Key::Tab);
  f.Press(Key::Tab);  // B
  f.ui.Ui().focusRingColor = {1.0f, 0.0f, 1.0f, 1.0f};
  f.ui.Ui().BuildDrawList(ringed);
  // Has to stop the test on failure, as the loop below indexes ringed by plain's count.
  ASSERT_GT(ringed.vertices.size(), plain.vertices.size());
  for (std::size_t i = 0; i < plain.vertices.size(); ++i)
    ASSERT_EQ(ringed.vertices[i].position, plain.vertices[i].position) << "the ring comes after everything else";
  // 70 from B's centre sideways. Upwards the same 10 beyond the edge is added to half of B's
  // height, giving 60.
  const float reach = 60 + 4 + 4 + 2;  // half of B's width, the gap, the ring, the anti-aliased fringe
  for (std::size_t i = plain.vertices.size(); i < ringed.vertices.size(); ++i) {
    const UiVertex& v = ringed.vertices[i];
    EXPECT_LE(std::abs(v.position.x - 500.0f), reach);
    EXPECT_LE(std::abs(v.position.y - 1120.0f), 50.0f + reach - 60.0f);
    // The mask drops the alpha in the top byte, which fades along the ring's soft edge; the other
    // three bytes must match exactly.
    EXPECT_EQ(v.color & 0x00ffffffu, PackColor({1.0f, 0.0f, 1.0f, 1.0f}) & 0x00ffffffu);
  }
}

}  // namespace
}  // namespace tumbo
