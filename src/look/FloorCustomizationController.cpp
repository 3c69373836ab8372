/*
 * Restores, switches and stores the floor's look. OnCreated has to run first: it tints the
 * materials and picks the active floor, which OnFirstActive then puts on the renderer. Later
 * changes reach the preferences through SetActiveFloorSetting and SaveColor, and Reset uses both.
 */
#include "look/FloorCustomizationController.h"

#include "look/UiColor.h"
#include "platform/host/Assert.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace tumbo {

void FloorCustomizationController::OnCreated() {
  // Only an empty list is filled, so floors set by the scene take precedence.
  if (floorSettings.empty()) floorSettings = FloorSettings();
  for (const FloorSetting& floor : floorSettings)
    floor.material->SetColor(StoredColor::GetColor(floor.material->Name(), floor.defaultColor));
  const std::string name = Prefs::GetString(ActiveFloorKey, DefaultSettingName);
  const FloorSetting* active = Find(name);
  if (!active) {
    // A name that is no floor (an older or hand-edited store) is read as absent: the floor screen
    // and the first activation need an active floor.
    Log::Warning(std::string(ActiveFloorKey) + " names no floor ('" + name + "'); showing " +
                 std::string(DefaultSettingName));
    active = Find(DefaultSettingName);
  }
  TUMBO_ASSERT(active, "the floor list has no floor named " + std::string(DefaultSettingName));
  _activeFloorSetting = *active;
}

void FloorCustomizationController::OnFirstActive() {
  if (MeshRenderer* r = floorRenderer.Get()) r->SetMaterial(_activeFloorSetting.material);
}

// Passes over entries without a material and returns null when no name matches. The pointer leads
// into `floorSettings`, so changing that list can invalidate it.
const FloorSetting* FloorCustomizationController::Find(std::string_view name) const {
  for (const FloorSetting& floor : floorSettings)
    if (floor.material && floor.material->Name() == name) return &floor;
  return nullptr;
}

void FloorCustomizationController::SetActiveFloorSetting(const FloorSetting& setting) {
  _activeFloorSetting = setting;
  // Without a renderer the choice is still remembered and stored.
  if (MeshRenderer* r = floorRenderer.Get()) r->SetMaterial(setting.material);
  Prefs::SetString(ActiveFloorKey, setting.material->Name());
}

void FloorCustomizationController::SaveColor(glm::vec4 color) {
  StoredColor::SetColor(_activeFloorSetting.material->Name(), color);
}

void FloorCustomizationController::Reset() {
  const FloorSetting* floor = Find(DefaultSettingName);
  TUMBO_ASSERT(floor, "the floor list has no floor named " + std::string(DefaultSettingName));
  // Must come before SaveColor, which stores under the active floor's name; otherwise the default
  // colour would overwrite the previous floor's.
  SetActiveFloorSetting(*floor);
  floor->material->SetColor(floor->defaultColor);
  SaveColor(floor->defaultColor);
}

}  // namespace tumbo
