/*
 * Builds the whole interface in one pass: the canvas, a strip of seven screens, two border bars
 * and the controllers that move and fit them. BuildInterface checks the scene and sets up the UI,
 * tween and pointer systems, then fills the canvas inside a single Instantiate call. Main comes
 * from BuildMainScreen, the others from the builder given in the UiDesc or, without one, from
 * BuildPlaceholder. Later steps look up objects that earlier ones made, by name or by reference,
 * so the order of the build matters.
 */
#include "screens/Interface.h"

#include "platform/host/Assert.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "rules/RuleController.h"
#include "screens/MainPanel.h"
#include "screens/PlaceholderPanel.h"
#include "shell/PointerRouting.h"
#include "shell/ResponsivityController.h"
#include "shell/UIController.h"

namespace tumbo {
namespace {

// The screens are created under the strip in this order. A screen left out here gets no object at
// all, not even a placeholder.
constexpr UiScreen kAllScreens[] = {UiScreen::Main,         UiScreen::RuleOverview, UiScreen::AddRule,
                                    UiScreen::Customization, UiScreen::DiceSetInput, UiScreen::Floor,
                                    UiScreen::Button};

// Where the exit button of a placeholder goes: back along the way the screen is reached.
UiScreen WayBack(UiScreen screen) {
  // Following the results leads back to Main: Floor goes to Customization, and Customization goes
  // to Main through the default case.
  switch (screen) {
    case UiScreen::AddRule: return UiScreen::RuleOverview;
    case UiScreen::DiceSetInput:
    case UiScreen::Floor:
    case UiScreen::Button: return UiScreen::Customization;
    default: return UiScreen::Main;
  }
}

// Main falls to the empty default, which is never shown because Main gets no placeholder. The
// views point at string literals, so they stay valid after the return.
std::string_view Title(UiScreen screen) {
  switch (screen) {
    case UiScreen::RuleOverview: return "Rules";
    case UiScreen::AddRule: return "New rule";
    case UiScreen::Customization: return "Customize";
    case UiScreen::DiceSetInput: return "Dice set";
    case UiScreen::Floor: return "Floor";
    case UiScreen::Button: return "Colours";
    default: return "";
  }
}

// Until the rule overview exists, its placeholder keeps the switch that turns all rules off and
// on (it starts on, as the rule book does).
void BuildRulesSwitch(SceneObject& screen, const UiPalette& palette) {
  SceneObject& row = UiKit::Element(screen, "RulesRow", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -190}, {600, 110});
  UiKit::Panel(row, palette.surface, 28);
  SceneObject& label = UiKit::Element(row, "Label", {0.0f, 0.5f}, {0.0f, 0.5f}, {36, 0}, {400, 60});
  UiKit::Label(label, "Rules", 34, palette.text, FontFace::Medium, TextAlign::MiddleLeft);
  SceneObject& box = UiKit::Element(row, "RulesSwitch", {1.0f, 0.5f}, {1.0f, 0.5f}, {-30, 0}, {64, 64});
  UiKit::Panel(box, palette.control, 16);
  SceneObject& tick = UiKit::Fill(box, "Mark");
  auto& icon = tick.AddComponent<Icon>();
  icon.SetIcon("check");
  icon.color = palette.accent;
  icon.size = 48;
  auto& toggle = box.AddComponent<Toggle>();
  toggle.graphic = &icon;
  // The starting state is set before the listener below is added, so building the switch does not
  // reach the RuleController.
  toggle.SetIsOn(true, false);
  Scene& scene = screen.GetScene();
  // The switch reads as "rules on" while the controller stores "rules disabled", hence the
  // negation. The controller is looked up at each change, so it is not needed while the screen is
  // being built.
  toggle.onValueChanged.Add([&scene](bool on) {
    scene.RequireComponent<RuleController>(RuleController::kObjectName).SetRulesDisabled(!on);
  });
}

// Adds the panel component first, because the exit button's handler refers to it, and gives it
// both its own screen and the one to go back to. Only the rule overview gets the extra switch row.
void BuildPlaceholder(SceneObject& screen, UiScreen value, const UiPalette& palette) {
  auto& panel = screen.AddComponent<PlaceholderPanel>();
  panel.screen = value;
  panel.backTo = WayBack(value);
  UiKit::Panel(screen, palette.screen);
  SceneObject& title = UiKit::Element(screen, "Title", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -40}, {460, 90});
  UiKit::Label(title, std::string(Title(value)), 44, palette.text, FontFace::SemiBold);
  SceneObject& note = UiKit::Element(screen, "Note", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 120});
  UiKit::Label(note, "This screen is on its way.", 30, palette.textDim);
  // Anchored to the top left corner but placed by its centre: with a size of 88 it covers 26 to
  // 114 across and 41 to 129 down.
  SceneObject& exit = UiKit::Element(screen, "ExitButton", {0.0f, 1.0f}, {0.5f, 0.5f}, {70, -85}, {88, 88});
  UiKit::IconButton(exit, "arrow_back", palette.control, palette.text).onClick.Add([&panel] { panel.OnExitButtonClicked(); });
  if (value == UiScreen::RuleOverview) BuildRulesSwitch(screen, palette);
}

}  // namespace

// Callers that look for a screen object must use this name, not UiScreenName, since the two differ
// for Floor and Button.
std::string_view ScreenObjectName(UiScreen screen) {
  switch (screen) {
    case UiScreen::Floor: return "FloorScreen";
    case UiScreen::Button: return "ButtonScreen";
    default: return UiScreenName(screen);
  }
}

Interface BuildInterface(Scene& scene, const UiDesc& desc) {
  // Both checks come before anything is created: a second call on the same scene stops here, and
  // the rolling area is needed at the end of the build.
  TUMBO_ASSERT(scene.Find("Canvas") == nullptr, "BuildInterface: the scene already has a \"Canvas\"");
  TUMBO_ASSERT(scene.Find("rollingArea"), "BuildInterface needs the \"rollingArea\" object first");
  UiSystem::Of(scene);
  TweenSystem::Of(scene);
  PointerRouting::Install(scene);

  Interface out;
  SceneObject& canvas = scene.Instantiate(
      [&](SceneObject& root) {
        root.AddComponent<RectTransform>();
        auto& scaler = root.AddComponent<CanvasScaler>();
        out.canvas = &root.AddComponent<Canvas>();

        SceneObject& slider = UiKit::Fill(root, "PanelSlider");
        // Each screen is stretched over the strip when it is made; placing the screens side by
        // side is not done here.
        for (UiScreen s : kAllScreens) {
          SceneObject& screen = UiKit::Fill(slider, std::string(ScreenObjectName(s)));
          // Main is tested first, so a builder registered for Main in desc.screens is never used.
          if (s == UiScreen::Main) {
            BuildMainScreen(screen, desc.palette);
          } else if (auto it = desc.screens.find(s); it != desc.screens.end()) {
            it->second(screen, desc.palette);
          } else {
            BuildPlaceholder(screen, s, desc.palette);
          }
        }
        SceneObject& top = UiKit::Fill(root, "TopBorder");
        UiKit::Panel(top, desc.palette.border);
        // Both bars start inactive and are handed to the UIController below.
        top.SetActive(false);
        SceneObject& bottom = UiKit::Fill(root, "BottomBorder");
        UiKit::Panel(bottom, desc.palette.border);
        bottom.SetActive(false);

        // Made inside the same build, so every component is created after all of them exist.
        SceneObject& ui = scene.CreateObject(std::string(UIController::kObjectName));
        auto& controller = ui.AddComponent<UIController>();
        // Zero is a valid duration and is kept; only a negative value falls back to the settings.
        controller.animationTime = desc.slideDuration >= 0.0f ? desc.slideDuration : Settings::Current().slideDuration;
        controller.canvasScaler = &scaler;
        controller.topBorder = &top.RequireComponent<RectTransform>();
        controller.bottomBorder = &bottom.RequireComponent<RectTransform>();
        // The result is used without a check, which relies on BuildMainScreen having made
        // "MainHud" in the loop above. Renaming that object or moving this line before the loop
        // breaks the build.
        controller.mainHud = &slider.FindDescendant("MainHud")->RequireComponent<RectTransform>();
        out.uiController = &controller;

        SceneObject& fit = scene.CreateObject(std::string(ResponsivityController::kObjectName));
        out.responsivity = &fit.AddComponent<ResponsivityController>();
        out.responsivity->rollingArea = scene.Find("rollingArea");
      },
      "Canvas");
  out.mainPanel = canvas.GetComponentInChildren<MainPanel>(true);
  return out;
}

// Lays out the rolling screen and connects its controls to a MainPanel on the same object.
// MainPanel finds "RollButton", "Score" and "RulesDisabledIndicator" by name in its OnCreated, so
// those names must stay in step with it.
void BuildMainScreen(SceneObject& screen, const UiPalette& palette) {
  MainPanel& panel = screen.AddComponent<MainPanel>();
  // The zone name is captured by value because the parameter is gone when the press comes; the
  // panel is captured by reference. Each name has to match a TriggerName, otherwise
  // OnTriggerButtonClicked falls back to the left bottom zone.
  auto trigger = [&panel](LongPressButton& zone, std::string name) {
    zone.onLongPress.Add([&panel, name] { panel.OnTriggerButtonClicked(name); });
  };

  // The two upper zones run along the sides of the rolling area, under everything else.
  SceneObject& leftTop = UiKit::Element(screen, "LeftTopTrigger");
  // Stretched vertically, so sizeDelta is relative to the screen: on a height of 1280 the zone is
  // 1280 - 440 = 840 high. It starts 230 above the bottom, just over the 210 high control bar, and
  // ends 210 below the top.
  UiKit::RectOf(leftTop).SetAnchors({0, 0}, {0, 1});
  UiKit::RectOf(leftTop).pivot = {0, 0};
  UiKit::RectOf(leftTop).sizeDelta = {210, -440};
  UiKit::RectOf(leftTop).anchoredPosition = {0, 230};
  trigger(UiKit::InvisibleLongPress(leftTop), "LeftTop");
  SceneObject& rightTop = UiKit::Element(screen, "RightTopTrigger");
  // Mirrors the left zone: anchor and pivot sit on the right edge, so the same size and offset
  // grow inwards from there.
  UiKit::RectOf(rightTop).SetAnchors({1, 0}, {1, 1});
  UiKit::RectOf(rightTop).pivot = {1, 0};
  UiKit::RectOf(rightTop).sizeDelta = {210, -440};
  UiKit::RectOf(rightTop).anchoredPosition = {0, 230};
  trigger(UiKit::InvisibleLongPress(rightTop), "RightTop");

  // Top: score in the middle, reorder and configuration in the corners.
  SceneObject& score = UiKit::Element(screen, "Score", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -36}, {420, 180});
  // The text starts empty; MainPanel writes the total after a roll.
  UiKit::Label(score, "", 150, palette.text, FontFace::Bold);
  SceneObject& caption = UiKit::Element(score, "ScoreCaption", {0.5f, 0.0f}, {0.5f, 1.0f}, {0, 8}, {300, 34});
  UiKit::Label(caption, "TOTAL", 24, palette.textDim, FontFace::SemiBold);
  // Lies over the score from the top edge down to 210, exactly where the two upper zones begin. At
  // a width of 720 it covers 210 to 510, which leaves the corner buttons free.
  SceneObject& secret = UiKit::Element(screen, "SecretButton", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {300, 210});
  UiKit::InvisibleLongPress(secret).onLongPress.Add([&panel] { panel.OnSecretButtonClicked(); });

  SceneObject& reorder = UiKit::Element(screen, "ReorderButton", {0, 1}, {0.5f, 0.5f}, {76, -76}, {88, 88});
  UiKit::IconButton(reorder, "view_module", palette.control, palette.text).onClick.Add([&panel] {
    panel.OnReorderButtonClicked();
  });
  SceneObject& config = UiKit::Element(screen, "ConfigButton", {1, 1}, {0.5f, 0.5f}, {-76, -76}, {88, 88});
  UiKit::IconButton(config, "tune", palette.control, palette.text).onClick.Add([&panel] { panel.OnConfigButtonClicked(); });
  // Sits 140 to 180 below the top, under the reorder button, which ends at 120. It has no handler;
  // MainPanel switches the object on and off.
  SceneObject& sign = UiKit::Element(screen, "RulesDisabledIndicator", {0, 1}, {0.5f, 0.5f}, {76, -160}, {40, 40});
  auto& signIcon = sign.AddComponent<Icon>();
  signIcon.SetIcon("do_not_disturb");
  signIcon.color = {palette.textDim.r, palette.textDim.g, palette.textDim.b, 0.8f};

  // The bottom bar of controls: minus, zone, roll, zone, plus.
  SceneObject& hud = UiKit::Element(screen, "MainHud", {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 0}, {0, 210});
  // Replaces the single anchor point with the whole bottom edge, so the zero width in the size
  // above now means the full width of the screen.
  UiKit::RectOf(hud).SetAnchors({0, 0}, {1, 0});
  SceneObject& back = UiKit::Fill(hud, "HudBackground");
  UiKit::RectOf(back).pivot = {0.5f, 1.0f};
  UiKit::RectOf(back).sizeDelta = {0, 60};  // reaches below the screen's edge: only the top is rounded
  auto& backImage = UiKit::Panel(back, palette.surface, 48);
  backImage.shadowSoftness = 28;
  backImage.shadowOffset = {0, 4};
  backImage.shadowColor = {0, 0, 0, 0.35f};
  // Makes the bar itself take pointer hits, so a press between the buttons lands on it.
  backImage.raycastTarget = true;

  // The controls of the bar are placed from its centre and must not overlap. Minus covers -310 to
  // -214, the left zone -206 to -86 and the roll button -80 to 80; the right side mirrors this.
  SceneObject& minus = UiKit::Element(hud, "MinusButton", {0.5f, 0.0f}, {0.5f, 0.5f}, {-262, 102}, {96, 96});
  UiKit::IconButton(minus, "remove", palette.control, palette.text).onClick.Add([&panel] { panel.OnMinusButtonClicked(); });
  // Centred at 105 with a height of 210, so the zone fills the bar from bottom to top.
  SceneObject& leftBottom = UiKit::Element(hud, "LeftBottomTrigger", {0.5f, 0.0f}, {0.5f, 0.5f}, {-146, 105}, {120, 210});
  trigger(UiKit::InvisibleLongPress(leftBottom), "LeftBottom");
  SceneObject& rightBottom = UiKit::Element(hud, "RightBottomTrigger", {0.5f, 0.0f}, {0.5f, 0.5f}, {146, 105}, {120, 210});
  trigger(UiKit::InvisibleLongPress(rightBottom), "RightBottom");
  SceneObject& roll = UiKit::Element(hud, "RollButton", {0.5f, 0.0f}, {0.5f, 0.5f}, {0, 112}, {160, 160});
  UiKit::IconButton(roll, "casino", palette.accent, palette.onAccent, 84).onClick.Add([&panel] {
    panel.OnRollButtonClicked();
  });
  SceneObject& plus = UiKit::Element(hud, "PlusButton", {0.5f, 0.0f}, {0.5f, 0.5f}, {262, 102}, {96, 96});
  UiKit::IconButton(plus, "add", palette.control, palette.text).onClick.Add([&panel] { panel.OnPlusButtonClicked(); });
}

}  // namespace tumbo
