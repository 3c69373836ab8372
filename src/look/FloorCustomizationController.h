#pragma once
// The floor the dice roll on (scene object "FloorCustomizationController"): the list of floors,
// the active one ("ACTIVE_FLOOR_KEY" in the preferences store, by material name) and each floor's
// colour (a stored colour under the material's name). Every floor's material carries its saved
// colour from the start. Main thread only.

#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "look/Floors.h"
#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

class MeshRenderer;

class FloorCustomizationController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "FloorCustomizationController";
  static constexpr std::string_view DefaultSettingName = kDefaultFloorName;
  static constexpr std::string_view ActiveFloorKey = "ACTIVE_FLOOR_KEY";

  /// Renderer of the floor surface (set by the scene).
  ComponentRef<MeshRenderer> floorRenderer;
  /// The floor list (set by the scene; the 24 floors by default).
  std::vector<FloorSetting> floorSettings;

  [[nodiscard]] const std::vector<FloorSetting>& GetFloorSettings() const { return floorSettings; }
  [[nodiscard]] const FloorSetting& GetActiveFloorSetting() const { return _activeFloorSetting; }
  /// Shows `setting` and stores it as the active floor; its colour is left as it is.
  void SetActiveFloorSetting(const FloorSetting& setting);
  /// Stores `color` as the active floor's colour (the caller sets the material's colour).
  void SaveColor(glm::vec4 color);
  /// The default floor, active, in its default colour; other floors keep their stored colours.
  void Reset();

  /// Tints every floor's material from the store and finds the active floor.
  void OnCreated() override;
  /// The floor renderer shows the active floor.
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  FloorCustomizationController() = default;
  [[nodiscard]] const FloorSetting* Find(std::string_view name) const;

  FloorSetting _activeFloorSetting;
};

}  // namespace tumbo
