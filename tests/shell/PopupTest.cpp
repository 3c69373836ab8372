// Popups on the app's interface, moved by the frame clock; themed controls and pointer plumbing.

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "engine/DiceController.h"
#include "look/UiCustomizationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "shell/CustomizableButton.h"
#include "shell/CustomizableContrast.h"
#include "shell/CustomizableGraphic.h"
#include "shell/LoadingIndicator.h"
#include "dialogs/NoConnectionPopup.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/ToggleButton.h"
#include "shell/UIController.h"
#include "shell/UiKit.h"
#include "support/AppTestScene.h"

namespace tumbo {
namespace {

// The members are initialised in the order they are declared, so app has to stay first: popup and
// dialog are references into its scene. Both are found on the one "NoConnectionPopup" object, the
// general popup and the dialog built on it, so a test can drive either and watch the effect on the
// other.
struct PopupScene {
  testing::AppTestScene app;
  Popup& popup = app.scene.RequireComponent<Popup>("NoConnectionPopup");
  NoConnectionPopup& dialog = app.scene.RequireComponent<NoConnectionPopup>("NoConnectionPopup");
  PopupScene() { dialog.Initialize(); }
  bool ControlsShown() { return *app.driver.IsActive("NoConnectionPopup/Dialog/Content"); }
  // Reads the root object's own active flag, which outlasts the controls: during a close the
  // content goes first and the root is switched off only at the end.
  bool Shown() { return popup.Object().ActiveSelf(); }
  /// Frames until `seconds` after the moment this is called (a frame is 1/60 s).
  void Frames(float seconds) { app.Frames(seconds); }
};

// Samples the popup just before and just after each expected switch. For example, 0.2333 s is 14
// frames and 0.0334 s is two more, so the first two checks of the controls fall on either side of
// frame 15, at 0.25 s. The close is measured afresh from the call to Close.
TEST(Popup, ControlsShowAQuarterSecondAfterOpenAndHideSoonAfterClose) {
  PopupScene s;
  s.popup.Open();
  EXPECT_TRUE(s.Shown());
  EXPECT_FALSE(s.ControlsShown());
  s.Frames(0.2333f);
  EXPECT_FALSE(s.ControlsShown());
  s.Frames(0.0334f);  // 0.2667 s: past 0.25
  EXPECT_TRUE(s.ControlsShown());
  // At 0.5667 s the open animation must have settled. The scale and the alpha are compared
  // exactly, so the animation has to finish on its end values and not merely near them.
  s.Frames(0.3f);
  EXPECT_EQ(s.popup.dialog->transform().LocalScale(), glm::vec3(1, 1, 1));
  EXPECT_EQ(s.popup.Object().RequireComponent<Popup>().IsOpened(), true);
  auto& box = s.popup.dialog->RequireComponent<Image>();
  EXPECT_EQ(box.color.a, 1.0f) << "the finished dialog's box must be opaque";
  EXPECT_TRUE(*s.app.driver.IsActive("NoConnectionPopup/Overlay"));

  // No frame passes between Close and the next check, so the overlay must go off inside the call
  // itself, while the controls stay for the first part of the closing animation.
  s.popup.Close();
  EXPECT_FALSE(*s.app.driver.IsActive("NoConnectionPopup/Overlay"));
  s.Frames(0.15f);
  EXPECT_TRUE(s.ControlsShown());
  s.Frames(0.0334f);  // 0.1833 s: past 0.1666
  EXPECT_FALSE(s.ControlsShown());
  EXPECT_TRUE(s.Shown());
  s.Frames(0.25f);  // 0.4333 s: past 0.4166
  EXPECT_FALSE(s.Shown());
  EXPECT_FALSE(s.popup.IsOpened());
}

// Follows the reopen mark through its life: set by an Open that cannot act at once, kept while the
// popup closes, and used up when the popup opens again by itself.
TEST(Popup, OpenWhileOpenOrClosingReopensOnceTheCloseHasFinished) {
  PopupScene s;
  s.popup.Open();
  s.Frames(0.5f);
  s.popup.Open();  // while open: only marked
  EXPECT_TRUE(s.popup.ShouldReopen());
  s.popup.Close();
  s.Frames(0.2f);
  // This is 0.2 s into a close that ends past 0.4166 s. The next 0.25 s brings the total to 0.45
  // s, just over the end, so the checks see the first moments of the second opening.
  s.popup.Open();  // while closing
  s.Frames(0.25f);  // the close animation ends here, and the popup opens again at once
  EXPECT_TRUE(s.Shown());
  EXPECT_TRUE(s.popup.IsOpened());
  // The mark must be gone by now. If it survived the reopening, the close further down would bring
  // the popup back and the last check would fail.
  EXPECT_FALSE(s.popup.ShouldReopen());
  EXPECT_FALSE(s.ControlsShown()) << "the full open animation runs again";
  s.Frames(0.3f);
  EXPECT_TRUE(s.ControlsShown());
  s.popup.Close();
  s.popup.Close();  // a second close while closing changes nothing
  s.Frames(0.6f);
  EXPECT_FALSE(s.Shown());
}

// The listener notes the popup's state at the instant it is called, so the log proves the order as
// well as the call: "late" would mean that the popup had already begun to close. With closing
// disallowed the log must stay empty, so the listeners hear only of taps that close the popup.
TEST(Popup, ATapOutsideClosesOnlyWhenAllowedAndTellsTheListenersFirst) {
  for (bool allowed : {false, true}) {
    PopupScene s;
    std::vector<std::string> log;
    s.popup.OnClosedFromOverlayListener.Add([&] { log.push_back(s.popup.IsOpened() ? "heard while open" : "late"); });
    s.popup.allowCloseFromOverlay = allowed;
    s.popup.Open();
    s.Frames(0.5f);
    int rolls = 0;
    s.app.app.dice->OnRollStartedListener.Add([&] { ++rolls; });
    ASSERT_TRUE(s.app.driver.Tap("RollButton"));  // beneath the popup: the tap catcher takes it
    // Half a second outlasts the whole close, so a permitted tap has left the root inactive by the
    // time Shown is read.
    s.Frames(0.5f);
    EXPECT_EQ(rolls, 0) << "a tap went through an open popup";
    EXPECT_EQ(s.Shown(), !allowed);
    EXPECT_EQ(log, allowed ? std::vector<std::string>{"heard while open"} : std::vector<std::string>{});
  }
}

TEST(Popup, TheKeyboardReachesOnlyTheTopmostOpenPopup) {
  for (bool allowed : {false, true}) {
    PopupScene s;
    s.popup.allowCloseFromOverlay = allowed;
    // Leaves the main screen first, so that an Escape slipping past the popup would have a screen
    // to change, which the last check of the loop would notice.
    s.app.app.ui.uiController->SwitchPanel(UiScreen::Main, UiScreen::Customization, true, nullptr);
    s.popup.Open();
    s.Frames(0.5f);
    int heard = 0;
    s.popup.OnClosedFromOverlayListener.Add([&] { ++heard; });
    UiSystem::Of(s.app.scene).KeyDown(Key::Escape);
    s.Frames(0.6f);
    EXPECT_EQ(s.Shown(), !allowed) << "Escape closes a popup exactly as a tap outside would";
    EXPECT_EQ(heard, allowed ? 1 : 0);
    EXPECT_EQ(s.app.app.ui.uiController->CurrentScreen(), UiScreen::Customization) << "the screen beneath stayed";
  }
  // A fresh scene whose panel has not been switched, so Space could start a roll if the popup let
  // it through. Closing from the overlay is refused, so the popup stays open for the whole check.
  PopupScene s;
  s.popup.allowCloseFromOverlay = false;
  s.popup.Open();
  s.Frames(0.5f);
  int rolls = 0;
  s.app.app.dice->OnRollStartedListener.Add([&] { ++rolls; });
  UiSystem::Of(s.app.scene).KeyDown(Key::Space);
  s.Frames(0.1f);
  EXPECT_EQ(rolls, 0) << "Space rolled beneath an open popup";
}

TEST(NoConnectionPopup, RetryRunsTheCallbackBeforeClosingAndCancelForgetsIt) {
  PopupScene s;
  std::vector<bool> openWhenRetried;
  // Close switches the overlay off at once, so finding the popup opened and its overlay active
  // shows that the callback ran before the close began. The vector also counts the calls, one
  // entry for each.
  s.dialog.Open([&] { openWhenRetried.push_back(s.popup.IsOpened() && *s.app.driver.IsActive("NoConnectionPopup/Overlay")); });
  s.Frames(0.5f);
  ASSERT_TRUE(s.app.driver.Tap("RetryButton"));
  EXPECT_EQ(openWhenRetried, std::vector<bool>{true});
  s.Frames(0.6f);
  EXPECT_FALSE(s.Shown());
  // The second opening passes no callback. The count has to stay at one after Cancel, so neither
  // this opening nor the button may run the callback left from the first.
  s.dialog.Open(nullptr);
  s.Frames(0.5f);
  ASSERT_TRUE(s.app.driver.Tap("CancelButton"));
  s.Frames(0.6f);
  EXPECT_EQ(openWhenRetried.size(), 1u);
  EXPECT_FALSE(s.Shown());
}

TEST(LoadingIndicator, TurnsOnlyWhileShownAndBlocksInput) {
  testing::AppTestScene app;
  auto& indicator = app.scene.RequireComponent<LoadingIndicator>("LoadingIndicator");
  EXPECT_FALSE(indicator.IsShowing());
  indicator.Show();
  app.Frames(0.45f);
  glm::quat half = indicator.spinner->transform().LocalRotation();
  // Half a turn in 0.45 s makes a full turn 0.9 s, or 54 frames. One frame at a steady rate is
  // then about 0.116 rad, more than the tolerance, so being a whole frame out fails. The absolute
  // value accepts either direction of turning.
  EXPECT_NEAR(std::abs(glm::angle(half)), glm::radians(180.0f), 0.1f);
  int rolls = 0;
  app.app.dice->OnRollStartedListener.Add([&] { ++rolls; });
  // The tap itself still reports true with the indicator in the way, so the roll counter is what
  // shows that the input was blocked.
  EXPECT_TRUE(app.driver.Tap("RollButton"));
  EXPECT_EQ(rolls, 0);
  indicator.Hide();
  EXPECT_FALSE(indicator.IsShowing());
  // No frame runs after Hide, so it must end the spinner's tween itself. The count covers the
  // whole scene, so the check also needs everything else to be still.
  EXPECT_EQ(TweenSystem::Of(app.scene).ActiveCount(), 0u) << "a hidden spinner keeps turning";
}

// Themed controls on the rolling screen's canvas, with the app's interface colours.
struct ThemeScene {
  testing::AppTestScene app;
  UiCustomizationController& colors = *app.app.uiColors;
  // Elements made here share one size and one place in the middle of "Main", so two of them in one
  // test cover each other exactly. The press-passing test depends on that.
  SceneObject& Element(const std::string& name) {
    return UiKit::Element(app.scene.Require("Main"), name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  }
};

TEST(CustomizableButton, ColourBlockFollowsTheRoleAndDisabledIsGrey) {
  ThemeScene s;
  SceneObject& o = s.Element("Themed");
  Button& button = UiKit::ThemedTextButton(o, "Go", UiColor::ACCENT);
  auto& themed = o.RequireComponent<CustomizableButton>();
  s.app.Frame();
  s.colors.SetUiColor(UiColor::ACCENT, {1, 1, 1, 1});
  // Rounds each channel to its byte value, so the colour block can be compared exactly in spite of
  // float error.
  auto eight = [](glm::vec4 c) { return glm::ivec4(glm::round(c * 255.0f)); };
  EXPECT_EQ(eight(button.colors.normalColor), glm::ivec4(255, 255, 255, 255));
  EXPECT_EQ(eight(button.colors.highlightedColor), glm::ivec4(255, 255, 255, 255));
  EXPECT_EQ(eight(button.colors.pressedColor), glm::ivec4(193, 193, 193, 255));
  EXPECT_EQ(eight(button.colors.disabledColor), glm::ivec4(141, 141, 141, 255));
  EXPECT_EQ(o.FindDescendant("Label")->RequireComponent<CustomizableContrast>().Color(), glm::vec4(0, 0, 0, 1));
  // The factor scales the colour, and the result is cut down to a byte, not rounded: 0.5 * 1.12 *
  // 255 = 142.8 gives 142, and 0.2 * 1.12 * 255 = 57.12 gives 57. 0.9 * 1.12 passes 1 and is held
  // at 255. The alpha of 0.3 is ignored and comes out opaque.
  EXPECT_EQ(CustomizableButton::TransformColor({0.5f, 0.9f, 0.2f, 0.3f}, 1.12f), glm::u8vec4(142, 255, 57, 255));
  // Whatever reaches it, the cast to a byte stays defined: below 0 (and NaN) is 0, above 1 is 255.
  EXPECT_EQ(CustomizableButton::TransformColor({-1e30f, NAN, 1e30f, 1}, 0.9f), glm::u8vec4(0, 0, 255, 255));

  s.colors.SetUiColor(UiColor::PRIMARY, {0, 0, 0, 1});  // another role: nothing changes
  EXPECT_EQ(eight(button.colors.normalColor), glm::ivec4(255, 255, 255, 255));
  (void)themed;
}

TEST(Customizable, HiddenControlsFollowChangesAndEveryRoleRepaintsOnReset) {
  ThemeScene s;
  SceneObject& o = s.Element("Sign");
  auto& image = UiKit::Panel(o, {1, 1, 1, 1});
  // The role is set before the first frame, so the first painting already uses it.
  o.AddComponent<CustomizableGraphic>().uiColor = UiColor::WARN;
  s.app.Frame();  // first active: painted and listening
  o.SetActive(false);
  s.colors.SetUiColor(UiColor::WARN, {0.2f, 0.3f, 0.4f, 1});
  EXPECT_EQ(image.color, glm::vec4(0.2f, 0.3f, 0.4f, 1)) << "a hidden control missed a change";
  // The sign is still inactive here, so the reset must reach hidden controls just as a single
  // change does. The expected colour is the default of the WARN role.
  s.colors.ResetColors();
  EXPECT_EQ(image.color, glm::vec4(0.506f, 0.035f, 0.89f, 1));
  // The rolling screen's own controls repaint too.
  s.colors.SetUiColor(UiColor::PRIMARY, {1, 0, 0, 1});
  EXPECT_EQ(s.app.scene.Require("RollButton").RequireComponent<Button>().colors.normalColor, glm::vec4(1, 0, 0, 1));
}

// The toggle starts in its enabled state, so the first tap raises false and shows the disabled
// role and caption, and the second raises true and restores the first pair. Listeners are given
// the new state, not the one being left.
TEST(ToggleButton, TwoTapsReturnToTheFirstRoleAndCaption) {
  ThemeScene s;
  SceneObject& o = s.Element("Switch");
  UiKit::TextButton(o, "On", {1, 1, 1, 1}, {1, 1, 1, 1});
  o.FindDescendant("Label")->AddComponent<CustomizableContrast>();
  auto& toggle = o.AddComponent<ToggleButton>();
  toggle.enabledColor = UiColor::PRIMARY;
  toggle.enabledText = "On";
  toggle.disabledColor = UiColor::WARN;
  toggle.disabledText = "Off";
  std::vector<bool> raised;
  toggle.onToggled.Add([&](bool on) { raised.push_back(on); });
  s.app.Frame();
  // Looks the label up again at each call, so it reads the caption as it stands after the latest
  // tap.
  auto caption = [&] { return o.FindDescendant("Label")->RequireComponent<Text>().text; };
  ASSERT_TRUE(s.app.driver.Tap("Switch"));
  EXPECT_EQ(toggle.uiColor, UiColor::WARN);
  EXPECT_EQ(caption(), "Off");
  ASSERT_TRUE(s.app.driver.Tap("Switch"));
  EXPECT_EQ(toggle.uiColor, UiColor::PRIMARY);
  EXPECT_EQ(caption(), "On");
  EXPECT_EQ(raised, (std::vector<bool>{false, true}));
}

// Records the presses and releases it is handed.
struct PressLog : Component, IPointerDownHandler, IPointerUpHandler {
  std::vector<std::string> log;
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
};

TEST(PassOnPointerEvent, HandsPressesToTheElementBeneath) {
  ThemeScene s;
  SceneObject& below = s.Element("Below");
  UiKit::Panel(below, {1, 1, 1, 1});
  auto& heard = below.AddComponent<PressLog>();
  SceneObject& above = s.Element("Above");
  // The panel is fully transparent yet still takes the tap. It is made second over the same
  // rectangle, so it lies in front of "Below", which can hear the press only if it is handed on.
  UiKit::Panel(above, {1, 1, 1, 0});
  auto& pass = above.AddComponent<PassOnPointerEvent>();
  s.app.Frame();
  ASSERT_TRUE(s.app.driver.Tap("Above"));
  EXPECT_EQ(heard.log, (std::vector<std::string>{"down", "up"}));
  // The target is still remembered after the release, so it can be read once the tap is over.
  EXPECT_EQ(pass.NewTarget(), &below);
}

}  // namespace
}  // namespace tumbo
