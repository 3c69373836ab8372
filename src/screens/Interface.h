#pragma once
// Builds the interface into the app scene: the canvas ("Canvas", 720 x 1280 reference, portrait)
// with its strip ("PanelSlider") of seven screens and the two filler bars ("TopBorder",
// "BottomBorder"), the navigation ("UIController"), the screen fitting ("ResponsivityController")
// and the pointer routing for the dice. Screens whose builder is not given are placeholders.
//
// Needs, already in the scene: "DiceController", "RuleController", "TriggerController", the
// "rollingArea" object and a main camera. Run a frame afterwards: the first frame fits the strip
// into the safe area and places the rolling area.
//
// Screen objects: "Main", "RuleOverview", "AddRule", "Customization", "DiceSetInput",
// "FloorScreen", "ButtonScreen" (the last two are not called "Floor" and "Button" so they are not
// confused with the 3-D floor and with controls).

#include <functional>
#include <map>
#include <string_view>

#include "platform/host/Scene.h"
#include "services/UiScreen.h"
#include "shell/UiKit.h"

namespace tumbo {

class Canvas;
class MainPanel;
class ResponsivityController;
class UIController;

/// Builds a screen's component and children into its (already stretched) screen object.
using ScreenBuilder = std::function<void(SceneObject& screen, const UiPalette& palette)>;

struct UiDesc {
  /// Seconds of a screen slide; < 0 takes Settings::Current().slideDuration.
  float slideDuration = -1.0f;
  UiPalette palette = UiPalette::Default();
  /// Builders of the screens other than Main; missing ones become placeholders.
  std::map<UiScreen, ScreenBuilder> screens;
};

struct Interface {
  Canvas* canvas = nullptr;
  UIController* uiController = nullptr;
  ResponsivityController* responsivity = nullptr;
  MainPanel* mainPanel = nullptr;
};

/// The scene object name of a screen.
std::string_view ScreenObjectName(UiScreen screen);

Interface BuildInterface(Scene& scene, const UiDesc& desc = {});

/// The rolling screen's children and bindings, into `screen`.
void BuildMainScreen(SceneObject& screen, const UiPalette& palette);

}  // namespace tumbo
