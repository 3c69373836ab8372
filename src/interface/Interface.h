#pragma once
// Builds the interface into the app scene: the canvas ("Canvas", 720 x 1280 reference, portrait)
// with its strip ("PanelSlider") of the screens of the screen table, the two filler bars
// ("TopBorder", "BottomBorder") and the modal layer ("PopupLayer": the popups, closed, and the
// loading indicator, hidden), the navigation ("UIController"), the screen fitting
// ("ResponsivityController") and the pointer routing for the dice.
//
// Needs, already in the scene: "DiceController", "RuleController", "TriggerController" (and
// "ReviewController" for the review prompt), the owners of the look ("DiceSetController",
// "DiceCustomizationController", "FloorCustomizationController", "UiCustomizationController"),
// the "rollingArea" object and a main camera (BuildAppScene makes them all). Run a frame
// afterwards: the first frame fits the strip into the safe area and places the rolling area.

#include <map>

#include "platform/host/Scene.h"
#include "shell/ScreenTable.h"
#include "shell/UiScreen.h"
#include "shell/UiKit.h"

namespace tumbo {

class Canvas;
class MainPanel;
class ResponsivityController;
class UIController;

struct UiDesc {
  /// Seconds of a screen slide; < 0 takes Settings::Current().slideDuration.
  float slideDuration = -1.0f;
  UiPalette palette = UiPalette::Default();
  /// Builders that replace the table's for some screens (tests put recording screens there).
  std::map<UiScreen, ScreenBuilder> screens;
  /// The rolling screen's prompts (the greeting at start, the randomize offer after rolls). Off
  /// for scripted and test users who want a quiet screen whatever the statistics say.
  bool prompts = true;
};

struct Interface {
  Canvas* canvas = nullptr;
  UIController* uiController = nullptr;
  ResponsivityController* responsivity = nullptr;
  /// Nullptr when a test replaced the rolling screen.
  MainPanel* mainPanel = nullptr;
  /// Parent of every popup, above the strip and the bars.
  SceneObject* popupLayer = nullptr;
};

Interface BuildInterface(Scene& scene, const UiDesc& desc = {});

}  // namespace tumbo
