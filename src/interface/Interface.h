#pragma once
// Builds the interface into the app scene: the canvas ("Canvas", 720 x 1280 reference, portrait)
// with its strip ("PanelSlider") of the screens of the screen table, the two filler bars
// ("TopBorder", "BottomBorder") and the modal layer ("PopupLayer": the popups of the popup table,
// closed, and the loading indicator, hidden), the navigation ("UIController"), the screen fitting
// ("ResponsivityController") and the pointer routing for the dice.
//
// Both tables are in ScreenTable.cpp: a new screen is a row there plus its panel and layout files;
// a new popup is a row plus its own files (docs/architecture.md).
//
// Needs, already in the scene: "DiceController", "RuleController", "TriggerController" (and
// "ReviewController" for the review prompt), the owners of the look ("DiceSetController",
// "DiceCustomizationController", "FloorCustomizationController", "UiCustomizationController"),
// the "rollingArea" object and a main camera (BuildAppScene makes them all). Run a frame
// afterwards: the first frame fits the strip into the safe area and places the rolling area.

#include <functional>
#include <map>
#include <span>
#include <string_view>

#include "platform/host/Scene.h"
#include "shell/ScreenTable.h"
#include "shell/UiKit.h"
#include "shell/UiScreen.h"

namespace tumbo {

class Canvas;
class MainPanel;
class ResponsivityController;
class UIController;

/// Builds one popup, closed (or one hidden overlay such as the loading indicator), into the popup
/// layer; the object it makes carries the row's name.
using PopupBuilder = std::function<void(SceneObject& layer, const UiPalette& palette)>;

struct PopupEntry {
  std::string_view name;
  PopupBuilder build;
};

/// Every screen of the app, in strip order of creation (the rolling screen first).
[[nodiscard]] std::span<const ScreenEntry> AllScreens();
/// Every popup of the app, bottom to top.
[[nodiscard]] std::span<const PopupEntry> AllPopups();
/// The app's row of `screen`; asserts for a value without one.
[[nodiscard]] const ScreenEntry& ScreenInfo(UiScreen screen);
/// The scene object name of a screen.
[[nodiscard]] inline std::string_view ScreenObjectName(UiScreen screen) { return ScreenInfo(screen).objectName; }
/// "Main", "RuleOverview", ...; empty for a value without a row.
[[nodiscard]] std::string_view UiScreenName(UiScreen screen);

struct UiDesc {
  /// Seconds of a screen slide; < 0 takes Settings::Current().slideDuration.
  float slideDuration = -1.0f;
  UiPalette palette = UiPalette::Default();
  /// The screens to build; the table must outlive the build (a copy goes to the navigation).
  std::span<const ScreenEntry> screenTable = AllScreens();
  /// The popups to build, bottom to top; the table must outlive the build.
  std::span<const PopupEntry> popupTable = AllPopups();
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
