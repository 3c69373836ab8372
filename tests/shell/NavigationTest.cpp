/*
 * Checks how the shell moves between screens. The screens stand side by side on one strip, and a
 * switch slides the strip until the target's slot is in view; the source screen stays active until
 * the slide is over. The tests drive this frame by frame and look at the strip's position, the
 * active screens, and the order of events, analytics and callbacks. They also cover switches that
 * overlap, resizes during a slide or a roll, and the bars that fill the screen outside the safe
 * area.
 */
#include <gtest/gtest.h>

#include "ShellTestScene.h"
#include "engine/DiceController.h"
#include "platform/log/Log.h"

namespace tumbo {
namespace {

using testing::ShellTestScene;

TEST(UIController, RegistersEveryScreenAtItsSlot) {
  ShellTestScene s;
  // The distance between neighbouring slots: the canvas width of 720 plus a gap of 70.
  const float pitch = 720.0f + 70.0f;
  ASSERT_EQ(ScreenInfo(UiScreen::Main).slot, 0);
  for (const ScreenEntry& c : AllScreens()) {
    EXPECT_EQ(s.Active(c.screen), c.screen == UiScreen::Main) << UiScreenName(c.screen);
    EXPECT_FLOAT_EQ(s.ScreenObject(c.screen).RequireComponent<RectTransform>().anchoredPosition.x, pitch * c.slot)
        << UiScreenName(c.screen);
    // The strip moves against the slot: to show the screen at +790 it has to stand at -790.
    EXPECT_FLOAT_EQ(s.ui->SliderPosition(c.screen), -pitch * c.slot) << UiScreenName(c.screen);
  }
  EXPECT_FLOAT_EQ(s.ui->PanelSlider().anchoredPosition.x, 0.0f);
}

TEST(UIController, SwitchRunsInTheGuaranteedOrder) {
  ShellTestScene s;
  s.Frame();
  // Drops what was logged while the scene started, so the log holds this switch alone.
  s.log.clear();
  bool callbackSawCustomizationInactive = false;
  s.ui->SwitchPanel(UiScreen::Customization, UiScreen::Main, false, [&] {
    s.log.push_back("callback");
    // Records the state at the moment of the call, because a check after the slide could not tell
    // whether the old screen was switched off before or after the callback.
    callbackSawCustomizationInactive = !s.Active(UiScreen::Customization);
  });
  // The analytics event goes out when the switch starts.
  auto names = s.analytics->Names();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "ui_screen_opened");
  EXPECT_EQ(std::get<std::string>(s.analytics->Events()[0].params.at(0).value), "Main");
  EXPECT_EQ(s.log, (std::vector<std::string>{"Main opening", "Main opening event"}));
  // A slide takes 0.4 s, so 0.2 s is halfway and nothing more may be logged yet. The further 0.25
  // s carry it past the end.
  s.Frames(0.2f);
  EXPECT_EQ(s.log.size(), 2u);  // mid-slide
  s.Frames(0.25f);
  EXPECT_EQ(s.log, (std::vector<std::string>{"Main opening", "Main opening event", "Main opened event", "callback"}));
  EXPECT_TRUE(callbackSawCustomizationInactive);
}

TEST(UIController, SlideMovesTheStripWithTheSmoothEaseAndKeepsBothScreensActive) {
  ShellTestScene s;
  s.Frame();
  s.ui->SwitchPanel(UiScreen::Main, UiScreen::Customization, false, nullptr);
  s.Frames(0.1f);  // switched outside a frame: the next frame already moves it
  float x = s.ui->PanelSlider().anchoredPosition.x;
  // After 0.1 s of 0.4 s the eased progress is taken at 0.25. The tolerance of one unit leaves
  // room for rounding in the frame times.
  EXPECT_NEAR(x, -790.0f * Evaluate(Ease::Smooth, 0.25f), 1.0f);
  EXPECT_TRUE(s.Active(UiScreen::Main));
  EXPECT_TRUE(s.Active(UiScreen::Customization));
  s.Frames(0.35f);
  EXPECT_FLOAT_EQ(s.ui->PanelSlider().anchoredPosition.x, -790.0f);
  EXPECT_FALSE(s.Active(UiScreen::Main));
  EXPECT_TRUE(s.Active(UiScreen::Customization));
}

// A jump raises the same three screen events and the analytics event, but all within the call, and
// the callback is dropped for good: a further second of frames does not bring it.
TEST(UIController, SkipAnimationJumpsWithoutTheCallback) {
  ShellTestScene s;
  s.Frame();
  s.log.clear();
  bool called = false;
  s.ui->SwitchPanel(UiScreen::Main, UiScreen::RuleOverview, true, [&] { called = true; });
  EXPECT_EQ(s.log, (std::vector<std::string>{"RuleOverview opening", "RuleOverview opening event",
                                             "RuleOverview opened event"}));
  // This screen lies at slot -1, to the left of Main, so the strip moves to the positive side.
  EXPECT_FLOAT_EQ(s.ui->PanelSlider().anchoredPosition.x, 790.0f);
  EXPECT_FALSE(s.Active(UiScreen::Main));
  s.Frames(1.0f);
  EXPECT_FALSE(called);
  EXPECT_EQ(s.analytics->Names().size(), 1u);
}

TEST(UIController, EditorsShareTheirSlot) {
  ShellTestScene s;
  s.Frame();
  std::vector<float> offsets;
  UiScreen from = UiScreen::Main;
  for (UiScreen to : {UiScreen::Customization, UiScreen::Floor, UiScreen::Customization, UiScreen::Button,
                      UiScreen::Customization, UiScreen::DiceSetInput}) {
    s.ui->SwitchPanel(from, to, false, nullptr);
    // Longer than the 0.4 s slide, so the strip is at rest when its position is noted.
    s.Frames(0.5f);
    offsets.push_back(s.ui->PanelSlider().anchoredPosition.x);
    from = to;
  }
  // Customization is at slot 1 and the three editors share slot 2, which gives -790 and -1580 in
  // turn.
  EXPECT_EQ(offsets, (std::vector<float>{-790, -1580, -790, -1580, -790, -1580}));
  EXPECT_TRUE(s.Active(UiScreen::DiceSetInput));
  EXPECT_FALSE(s.Active(UiScreen::Floor));
  EXPECT_FALSE(s.Active(UiScreen::Button));
  EXPECT_EQ(s.analytics->Names().size(), 6u);
}

TEST(UIController, OverlappingSwitchesLeaveExactlyTheLastTargetActive) {
  struct Step {
    UiScreen from, to;
    // Values below 0.4 start the next switch while the slide is still running; 0 starts it before
    // any frame has moved the strip.
    float after;  // seconds before the next switch
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"back within the slide", {{UiScreen::Main, UiScreen::Customization, 0.1f}, {UiScreen::Customization, UiScreen::Main, 0}}},
      {"back at once", {{UiScreen::Main, UiScreen::Customization, 0}, {UiScreen::Customization, UiScreen::Main, 0}}},
      {"on to an editor", {{UiScreen::Main, UiScreen::Customization, 0.2f}, {UiScreen::Customization, UiScreen::Floor, 0}}},
      {"three sources",
       {{UiScreen::Main, UiScreen::RuleOverview, 0.1f},
        {UiScreen::Main, UiScreen::Customization, 0.05f},
        {UiScreen::RuleOverview, UiScreen::AddRule, 0}}},
      {"jump during a slide", {{UiScreen::Main, UiScreen::Customization, 0.1f}, {UiScreen::Customization, UiScreen::RuleOverview, 0}}},
  };
  for (const Case& c : cases) {
    ShellTestScene s;
    s.Frame();
    int callbacks = 0;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      // The second switch of the jump case is the one that skips the animation.
      s.ui->SwitchPanel(step.from, step.to, c.name == std::string("jump during a slide") && i == 1, [&] { ++callbacks; });
      s.Frames(step.after);
    }
    // Long enough for the last slide to finish, whatever the switches before it left undone.
    s.Frames(1.0f);
    UiScreen last = c.steps.back().to;
    for (const ScreenEntry& e : AllScreens())
      EXPECT_EQ(s.Active(e.screen), e.screen == last) << c.name << ": " << e.objectName;
    EXPECT_FLOAT_EQ(s.ui->PanelSlider().anchoredPosition.x, s.ui->SliderPosition(last)) << c.name;
    bool lastSkipped = c.name == std::string("jump during a slide");
    // The count is shared by the switches of a case, so 1 means that the interrupted ones stayed
    // silent. In the jump case the slide is interrupted and the jump makes no call, which leaves
    // 0.
    EXPECT_EQ(callbacks, lastSkipped ? 0 : 1) << c.name << ": only the switch that finished calls back";
  }
}

TEST(UIController, ScreensKeepTheirSpacingWhenTheWindowIsResized) {
  ShellTestScene s(540, 960);
  s.Frame();
  s.ui->SwitchPanel(UiScreen::Main, UiScreen::Customization, false, nullptr);
  s.Frames(0.1f);
  // Happens 0.1 s into the slide, so the target position changes under way. One canvas unit is
  // 0.75 pixels here, hence 1080 / 0.75 = 1440, and both the screen and the strip must end at the
  // new distance of 1510.
  Screen::SetSize(1080, 960);  // the canvas becomes 1440 wide
  s.Frames(1.0f);
  const float pitch = 1440.0f + 70.0f;
  EXPECT_FLOAT_EQ(s.ScreenObject(UiScreen::Customization).RequireComponent<RectTransform>().anchoredPosition.x, pitch);
  EXPECT_FLOAT_EQ(s.ui->PanelSlider().anchoredPosition.x, -pitch);
  EXPECT_TRUE(s.Active(UiScreen::Customization));
  EXPECT_FALSE(s.Active(UiScreen::Main));
}

TEST(UIController, AResizeDuringARollMovesTheRollingAreaOnlyAfterIt) {
  ShellTestScene s(540, 960);
  s.Frame();
  DiceController& dice = *s.app.app.dice;
  glm::vec3 before = s.rollingArea->transform().LocalScale();
  dice.Roll(nullptr);
  ASSERT_TRUE(dice.IsRolling());
  Screen::SetSize(1080, 960);
  s.Frame();
  EXPECT_EQ(s.rollingArea->transform().LocalScale(), before) << "walls moved under flying dice";
  // At most 1200 frames, so a roll that does not end fails at the assertion below instead of
  // hanging the test.
  for (int i = 0; i < 60 * 20 && dice.IsRolling(); ++i) s.Frame();
  ASSERT_FALSE(dice.IsRolling());
  // The postponed fit is given one more frame after the dice have come to rest.
  s.Frame();
  EXPECT_NE(s.rollingArea->transform().LocalScale(), before);
}

TEST(SafeAreaFitting, FullScreenSafeAreaShowsNoBars) {
  // Created before the scene, so that lines logged while it is being built are captured too.
  LogCapture capture;
  ShellTestScene s(720, 1280);
  s.Frame();
  auto& slider = s.ui->PanelSlider();
  EXPECT_EQ(slider.anchorMin, glm::vec2(0, 0));
  EXPECT_EQ(slider.anchorMax, glm::vec2(1, 1));
  EXPECT_FALSE(s.scene.Require("TopBorder").ActiveSelf());
  EXPECT_FALSE(s.scene.Require("BottomBorder").ActiveSelf());
  EXPECT_TRUE(capture.Has("New safe area applied to PanelSlider: x=0, y=0, w=720, h=1280 on full extents w=720, h=1280"));
}

TEST(SafeAreaFitting, TopNotchShowsOnlyTheTopBar) {
  LogCapture capture;
  // The safe area ends 60 pixels below the top edge and reaches the other three edges, so one bar
  // is needed. Its lower anchor is 900 / 960 = 0.9375.
  ShellTestScene s(540, 960, PixelRect{0, 0, 540, 900});
  s.Frame();
  auto& slider = s.ui->PanelSlider();
  EXPECT_EQ(slider.anchorMin, glm::vec2(0, 0));
  EXPECT_FLOAT_EQ(slider.anchorMax.y, 900.0f / 960.0f);
  auto& top = s.scene.Require("TopBorder");
  EXPECT_TRUE(top.ActiveSelf());
  EXPECT_FALSE(s.scene.Require("BottomBorder").ActiveSelf());
  EXPECT_FLOAT_EQ(top.RequireComponent<RectTransform>().anchorMin.y, 900.0f / 960.0f);
  EXPECT_EQ(top.RequireComponent<RectTransform>().anchorMax, glm::vec2(1, 1));
  // The bar covers the notch: from the safe area's top edge to the screen's.
  UiRect bounds = top.RequireComponent<RectTransform>().CanvasBounds();
  // Canvas units times 0.75 give pixels on this 540 pixel wide screen, whose canvas is 720 wide.
  EXPECT_NEAR(bounds.y * 0.75f, 900.0f, 0.01f);
  EXPECT_NEAR((bounds.y + bounds.height) * 0.75f, 960.0f, 0.01f);
  EXPECT_TRUE(capture.Has("New safe area applied to PanelSlider: x=0, y=0, w=540, h=900 on full extents w=540, h=960"));
}

TEST(SafeAreaFitting, BottomInsetShowsTheBottomBarAndRefitsOnResize) {
  // The area runs from 40 to 40 + 880 = 920 of 960 pixels, which leaves 40 at the bottom and 40 at
  // the top, so both bars show.
  ShellTestScene s(540, 960, PixelRect{0, 40, 540, 880});
  s.Frame();
  EXPECT_TRUE(s.scene.Require("TopBorder").ActiveSelf());
  EXPECT_TRUE(s.scene.Require("BottomBorder").ActiveSelf());
  EXPECT_FLOAT_EQ(s.scene.Require("BottomBorder").RequireComponent<RectTransform>().anchorMax.y, 40.0f / 960.0f);
  // Without a safe area the full screen counts. The next frame has to notice the change by itself
  // and hide both bars again.
  Screen::SetSafeArea(std::nullopt);
  s.Frame();
  EXPECT_FALSE(s.scene.Require("TopBorder").ActiveSelf());
  EXPECT_FALSE(s.scene.Require("BottomBorder").ActiveSelf());
  EXPECT_EQ(s.ui->PanelSlider().anchorMin, glm::vec2(0, 0));
}

}  // namespace
}  // namespace tumbo
