#pragma once
// The app's scene: every named object, in the order the subsystems need them. The window app,
// `tumbo roll`, `tumbo screenshot` and `tumbo drive` all build this one scene, so what the tools
// measure is what the user gets.

#include "engine/DiceTable.h"
#include "look/TableLook.h"
#include "interface/Interface.h"

namespace tumbo {

class DiceController;
class DiceSetController;
class FloorCustomizationController;
class UiCustomizationController;
class RuleController;
class SoundController;
class TriggerController;

struct AppSceneOptions {
  /// Camera, light, floor and dice materials. They need no GL context (the renderer uploads on
  /// first draw), so headless tools keep them unless they want the bare physics.
  bool look = true;
  TableLookDesc tableLook{};
  DiceTableDesc diceTable{};
  /// The interface (canvas, navigation, screens, screen fitting). Needs `look` (the camera).
  bool ui = true;
  UiDesc interface{};
};

/// What the builders made, for the caller's convenience (all also found by scene name).
struct AppScene {
  DiceController* dice = nullptr;
  RuleController* rules = nullptr;
  TriggerController* triggers = nullptr;
  /// The dice's sound; silent until an audio output is attached.
  SoundController* sound = nullptr;
  TableLook look{};
  /// With the look only.
  FloorCustomizationController* floors = nullptr;
  DiceSetController* diceSets = nullptr;
  UiCustomizationController* uiColors = nullptr;
  Interface ui{};
};

/// Builds the whole scene into an empty `scene`. Run one frame afterwards so the components'
/// first-active steps (the first die in play, screen fitting) have run.
AppScene BuildAppScene(Scene& scene, const AppSceneOptions& options = {});

}  // namespace tumbo
