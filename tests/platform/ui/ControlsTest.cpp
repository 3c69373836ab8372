/*
 * Plays pointer input against buttons, long presses, toggles and scroll areas, and checks how the
 * driver finds widgets by name. Raw pointer calls go to the UI system, and a frame is run before a
 * test looks at their effect, because that is when the controls react. Positions are canvas units
 * with y pointing up, so a finger moving to a larger y pushes content up. The two fixtures extend
 * the test context with a ready control and a counter, and their callbacks capture the fixture
 * itself, so it must stay in place while the scene lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestContext.h"
#include "platform/ui/WidgetDriver.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressButton.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

namespace tumbo {
namespace {

using testing::UiTestContext;

TEST(Button, ClickNeedsPressAndReleaseOverIt) {
  UiTestContext ctx;
  // Centred at (360, 640) and 200 by 80, it covers x 260 to 460 and y 600 to 680; (10, 10) is
  // clearly outside.
  SceneObject& o = ctx.Box("Ok", {360, 640}, {200, 80});
  auto& button = o.AddComponent<Button>();
  SceneObject& label = ctx.scene.CreateObject("Label", &o);
  label.AddComponent<RectTransform>().Stretch();
  label.AddComponent<Image>();  // a raycast target inside: the button still takes the press
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });

  ctx.Tap({360, 640});
  EXPECT_EQ(clicks, 1);

  // Pressed on it, released outside: no click.
  ctx.Ui().PointerDown(UiSystem::kMousePointer, {360, 640});
  // Without this frame the press would not yet show in the button's state.
  ctx.Frame();
  EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
  ctx.Ui().PointerUp(UiSystem::kMousePointer, {10, 10});
  ctx.Frame();
  EXPECT_EQ(clicks, 1);

  // Pressed outside, released on it: no click.
  ctx.Ui().PointerDown(UiSystem::kMousePointer, {10, 10});
  ctx.Frame();
  ctx.Ui().PointerUp(UiSystem::kMousePointer, {360, 640});
  ctx.Frame();
  EXPECT_EQ(clicks, 1);

  // A disabled button ignores the whole tap and reports Disabled rather than Pressed.
  button.SetInteractable(false);
  ctx.Tap({360, 640});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.CurrentState(), SelectionState::Disabled);
}

TEST(Button, TintFollowsStateAndFades) {
  UiTestContext ctx;
  SceneObject& o = ctx.Box("Ok", {360, 640}, {200, 80});
  auto& button = o.AddComponent<Button>();
  button.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
  button.colors.fadeDuration = 0.1f;
  auto& image = o.RequireComponent<Image>();
  ctx.Frame();
  EXPECT_EQ(image.Tint(), glm::vec4(1.0f));
  ctx.Ui().PointerDown(UiSystem::kMousePointer, {360, 640});
  // Halfway through the 0.1 s fade from 1 to 0.5 the tint is 0.75.
  ctx.Frame(0.05f);  // half the fade
  EXPECT_NEAR(image.Tint().r, 0.75f, 1e-4f);
  ctx.Frame(0.05f);
  EXPECT_NEAR(image.Tint().r, 0.5f, 1e-4f);
  button.SetInteractable(false);
  // Longer than the fade, so the tint must stop at the disabled colour and not run past it.
  ctx.Frame(0.2f);
  EXPECT_EQ(image.Tint(), button.colors.disabledColor);
  EXPECT_EQ(image.color, glm::vec4(1.0f));  // the graphic's own colour is untouched
}

// Holds one long-press zone of 200 by 200 and counts how often it fires; tests press, hold and
// release at its centre.
struct LongPressFixture : UiTestContext {
  LongPressButton* control = nullptr;
  int fired = 0;
  LongPressFixture() {
    SceneObject& o = Box("Zone", {360, 640}, {200, 200});
    control = &o.AddComponent<LongPressButton>();
    control->onLongPress.Add([this] { ++fired; });
    Frame();
  }
  void Down() {
    Ui().PointerDown(UiSystem::kMousePointer, {360, 640});
    Frame();  // the press arrives; this frame's time does not count
  }
  void Up() {
    Ui().PointerUp(UiSystem::kMousePointer, {360, 640});
    Frame();
  }
  /// Frames of 1/60 s.
  void Hold(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
};

TEST(LongPress, FiresOnceAtTheHoldTime) {
  LongPressFixture f;
  // The frame counts in these tests assume a hold time of half a second, 30 frames of 1/60 s.
  // Changing the setting means changing them too.
  EXPECT_FLOAT_EQ(f.control->holdSeconds, Settings::Current().longPressSeconds);
  f.Down();
  // 29 frames are about 0.483 s, one frame short.
  f.Hold(29);
  EXPECT_EQ(f.fired, 0);
  f.Hold(1);  // 30 frames: half a second
  EXPECT_EQ(f.fired, 1);
  f.Hold(120);  // holding on does not repeat it
  EXPECT_EQ(f.fired, 1);
  f.Up();
  f.Down();  // a new press can fire again
  f.Hold(30);
  EXPECT_EQ(f.fired, 2);
  f.Up();
}

TEST(LongPress, EarlyReleaseResetsTheCount) {
  LongPressFixture f;
  f.Down();
  f.Hold(24);
  f.Up();
  EXPECT_EQ(f.fired, 0);
  EXPECT_FLOAT_EQ(f.control->HeldSeconds(), 0.0f);
  f.Down();
  f.Hold(24);  // 0.4 + 0.4 would pass the hold time if the first press had counted
  EXPECT_EQ(f.fired, 0);
  // 24 + 6 = 30 frames in the second press alone reach the hold time.
  f.Hold(6);
  EXPECT_EQ(f.fired, 1);
}

TEST(LongPress, TimeCountsOnlyWhileInteractable) {
  LongPressFixture f;
  f.control->SetInteractable(false);
  f.Down();
  // Twice the hold time, none of which counts while the control is disabled.
  f.Hold(60);
  EXPECT_EQ(f.fired, 0);
  // The finger is still down: no new press is needed, and the count starts from zero, so the 30th
  // frame from here fires.
  f.control->SetInteractable(true);
  f.Hold(29);
  EXPECT_EQ(f.fired, 0);
  f.Hold(1);
  EXPECT_EQ(f.fired, 1);
}

TEST(LongPress, CountsOneFramePerFrameWhateverItsLength) {
  LongPressFixture f;
  f.Down();
  // What adds up is the time, not the number of frames: 0.3 + 0.3 = 0.6 s passes the hold time
  // after two of them, and the event still comes once.
  f.Frame(0.3f);
  f.Frame(0.3f);
  EXPECT_EQ(f.fired, 1);
}

TEST(Toggle, ClickFlipsAndShowsTheMark) {
  UiTestContext ctx;
  SceneObject& o = ctx.Box("Switch", {360, 640}, {100, 60});
  auto& toggle = o.AddComponent<Toggle>();
  // Placed relative to its parent: (50, 30) is the middle of the 100 by 60 switch.
  SceneObject& mark = ctx.Box("Mark", {50, 30}, {20, 20}, &o);
  // The toggle enables and disables this image to show whether it is on.
  toggle.graphic = mark.GetComponent<Image>();
  std::vector<bool> values;
  toggle.onValueChanged.Add([&](bool v) { values.push_back(v); });
  ctx.Frame();
  EXPECT_FALSE(mark.GetComponent<Image>()->IsEnabled());
  ctx.Tap({360, 640});
  ctx.Tap({360, 640});
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  // With false as second argument the value changes without an event, so the list stays at two,
  // yet the mark must appear at once.
  toggle.SetIsOn(true, false);
  EXPECT_EQ(values.size(), 2u);
  EXPECT_TRUE(mark.GetComponent<Image>()->IsEnabled());
}

// A 400-high viewport with 1000-high content of ten 100-high rows, the first row a button.
struct ScrollFixture : UiTestContext {
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  Button* row0 = nullptr;
  int clicks = 0;
  ScrollFixture() {
    SceneObject& viewport = Box("Viewport", {360, 640}, {400, 400});
    scroll = &viewport.AddComponent<ScrollRect>();
    SceneObject& c = scene.CreateObject("Content", &viewport);
    content = &c.AddComponent<RectTransform>();
    // Hung from the viewport's top edge with the pivot at its own top: anchoredPosition.y is 0 at
    // the top and grows as the content moves up, to at most 1000 - 400 = 600.
    content->SetAnchors({0, 1}, {1, 1});
    content->pivot = {0.5f, 1.0f};
    content->sizeDelta = {0, 1000};
    scroll->content = content;
    for (int i = 0; i < 10; ++i) {
      SceneObject& row = scene.CreateObject("Row" + std::to_string(i), &c);
      auto& rt = row.AddComponent<RectTransform>();
      rt.SetAnchors({0, 1}, {1, 1});
      rt.sizeDelta = {0, 100};
      // Each row's middle lies 50 + 100 * i below the content's top, so the rows touch: row 1 at
      // 150, row 3 at 350.
      rt.anchoredPosition = {0, -50.0f - 100.0f * static_cast<float>(i)};
      row.AddComponent<Image>();
      if (i == 0) row0 = &row.AddComponent<Button>();
    }
    row0->onClick.Add([this] { ++clicks; });
    Frame();
  }
  /// A drag in `steps` moves of a frame each.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 6) {
    driver.DragAt(from, to, static_cast<float>(steps) * WidgetDriver::kFrame);
  }
};

TEST(ScrollRect, DragMovesContentAndCancelsTheClick) {
  ScrollFixture f;
  EXPECT_FLOAT_EQ(f.scroll->VerticalNormalizedPosition(), 1.0f);
  // Without inertia the content rests exactly where the drag leaves it, so the distance can be
  // compared.
  f.scroll->inertia = false;
  f.Drag({360, 800}, {360, 950});  // finger moves up by 150 on the first row
  EXPECT_NEAR(f.content->anchoredPosition.y, 150.0f, 1e-3f);
  EXPECT_EQ(f.clicks, 0);
  // Row 0 moved from y 740-840 to 890-990. That is above the viewport's top at 840, so nothing
  // here clips presses to the viewport.
  f.Tap({360, 940});  // a plain tap still clicks: row 0 moved up with the content
  EXPECT_EQ(f.clicks, 1);
}

TEST(ScrollRect, DragByNameMovesTheContentByTheDraggedDistance) {
  ScrollFixture f;
  f.scroll->inertia = false;
  // The drag runs between the two rows' middles, from y 490 to y 690.
  ASSERT_TRUE(f.driver.Drag("Row3", "Row1", 0.25f));  // two rows up: 200 units
  EXPECT_NEAR(f.content->anchoredPosition.y, 200.0f, 1e-3f);
  EXPECT_EQ(f.clicks, 0);
}

TEST(WidgetDriver, NamesMatchOneObjectByNameOrPathEnd) {
  UiTestContext ctx;
  SceneObject& a = ctx.Box("Panel", {200, 200}, {100, 100});
  ctx.Box("Button", {200, 200}, {50, 50}, &a);
  SceneObject& b = ctx.Box("Other", {500, 500}, {100, 100});
  // The second Button shares its name with the first but is inactive, which lets the cases tell
  // apart no match, an inactive match and an active one.
  ctx.Box("Button", {500, 500}, {50, 50}, &b).SetActive(false);
  ctx.Frame();
  struct Case {
    const char* name;
    bool allowInactive;
    const char* found;  // path, or the start of the error
  } cases[] = {
      {"Button", false, "Canvas/Panel/Button"},               // the inactive twin does not count
      {"Other/Button", false, "no active object named 'Other/Button' (Canvas/Other/Button is inactive)"},
      {"Other/Button", true, "Canvas/Other/Button"},
      {"Button", true, "Canvas/Panel/Button"},                // active ones first
      {"utton", false, "no object named 'utton'"},            // whole names only
      {"Missing", true, "no object named 'Missing'"},
  };
  for (const Case& c : cases) {
    auto r = ctx.driver.Find(c.name, c.allowInactive);
    // Compares the full text: the path when an object was found, the error message otherwise.
    EXPECT_EQ(r ? (*r)->Path() : r.Error(), c.found) << c.name;
  }
  // Child 0 of Other is the second Button; with both active the bare name no longer picks one, and
  // Find must refuse rather than take the first.
  b.Child(0).SetActive(true);
  auto both = ctx.driver.Find("Button");
  ASSERT_FALSE(both);
  EXPECT_EQ(both.Error(),
            "'Button' is ambiguous: 2 objects match (Canvas/Panel/Button, Canvas/Other/Button); use more of the path");
}

TEST(ScrollRect, ClampedAtBothEnds) {
  ScrollFixture f;
  f.scroll->inertia = false;
  // The content already sits at its top, so a pull of 200 downwards has nowhere to go.
  f.Drag({360, 700}, {360, 500});  // pulling down at the top: nothing moves
  EXPECT_NEAR(f.content->anchoredPosition.y, 0.0f, 1e-3f);
  // Each drag of 380 stays inside the viewport's y 440 to 840, so it takes two to go past 600: the
  // first ends at 380, the second is stopped at the limit.
  f.Drag({360, 450}, {360, 830}, 2);
  f.Drag({360, 450}, {360, 830}, 2);  // 760 up in all, more than the 600 there are
  EXPECT_NEAR(f.content->anchoredPosition.y, 600.0f, 1e-3f);
  EXPECT_FLOAT_EQ(f.scroll->VerticalNormalizedPosition(), 0.0f);
}

TEST(ScrollRect, InertiaGlidesOnAndSlowsDown) {
  ScrollFixture f;
  // Inertia is left on here: the content leaves the finger with the speed of the drag.
  f.Drag({360, 500}, {360, 700}, 4);
  float released = f.content->anchoredPosition.y;
  EXPECT_GT(f.scroll->Velocity().y, 0.0f);
  f.Frame();
  float v1 = f.scroll->Velocity().y;
  f.Frame(0.5f);
  EXPECT_GT(f.content->anchoredPosition.y, released);
  EXPECT_LT(f.scroll->Velocity().y, v1);
  // Ten seconds of frames: the speed has to reach exactly zero, not just become small, and the
  // glide must not carry the content past its end.
  for (int i = 0; i < 600; ++i) f.Frame();
  EXPECT_EQ(f.scroll->Velocity(), glm::vec2(0.0f));
  EXPECT_LE(f.content->anchoredPosition.y, 600.0f + 1e-3f);
}

TEST(ScrollRect, WheelScrolls) {
  ScrollFixture f;
  // A negative wheel step moves the content up, by scrollSensitivity units a step.
  f.Ui().Scroll({360, 640}, {0, -2});  // wheel down: see what is below
  f.Frame();
  EXPECT_NEAR(f.content->anchoredPosition.y, 2 * f.scroll->scrollSensitivity, 1e-3f);
}

TEST(PointerEvents, TouchesAreIndependentPointers) {
  UiTestContext ctx;
  auto& a = ctx.Box("A", {200, 640}, {100, 100}).AddComponent<Button>();
  auto& b = ctx.Box("B", {500, 640}, {100, 100}).AddComponent<Button>();
  std::string order;
  a.onClick.Add([&] { order += "A"; });
  b.onClick.Add([&] { order += "B"; });
  // Two fingers down at once, each with its own pointer id, so each button keeps track of its own
  // press.
  ctx.Ui().PointerDown(1, {200, 640});
  ctx.Ui().PointerDown(2, {500, 640});
  ctx.Frame();
  EXPECT_TRUE(ctx.Ui().IsPointerDown(1));
  // Released in the opposite order to the presses: the clicks must follow the releases, hence
  // "BA".
  ctx.Ui().PointerUp(2, {500, 640});
  ctx.Ui().PointerUp(1, {200, 640});
  ctx.Frame();
  EXPECT_EQ(order, "BA");
  EXPECT_EQ(ctx.Ui().PointerPosition(), glm::vec2(200, 640));
}

}  // namespace
}  // namespace tumbo
