#pragma once
// The floor screen: the floors as a grid of picture buttons (a tap puts the dice on that floor at
// once) and the chosen floor's colour, chosen in the colour popup or reset to its default.
// Leaving it logs the floor shown. Its look: FloorPanelLayout.cpp.

#include <glm/vec4.hpp>

#include "look/Floors.h"
#include "shell/Openable.h"
#include "shell/UiKit.h"

namespace tumbo {

class FloorColorSelector;
class FloorCustomizationController;
class FloorListAdapter;
class UIController;
struct ScreenEntry;

class FloorPanel final : public Openable {
 public:
  static void Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette);

  ComponentRef<FloorColorSelector> colorSelector;
  ComponentRef<FloorListAdapter> adapter;

  [[nodiscard]] UiScreen GetUiScreen() const override { return UiScreen::Floor; }
  /// Shows the floor on the table (chosen in the grid, its colour on the colour button).
  void OnOpening() override;

  void OnFloorSettingSelected(const FloorSetting& setting);
  void OnColorUpdated(glm::vec4 color);
  void OnColorSelected(glm::vec4 color);
  /// Logs the floor shown when the screen has been used (always, after its first opening).
  void OnExitButtonClicked();
  /// Escape confirms an open colour popup, else leaves as the back button does.
  void GoBack() override;

  void OnCreated() override;
  /// Builds the grid, which reports the active floor once.
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  FloorPanel() = default;

  FloorCustomizationController* _floorCustomizationController = nullptr;
  UIController* _uiController = nullptr;
  bool _dirty = false;
};

}  // namespace tumbo
