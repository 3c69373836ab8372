/*
 * Ties the floor grid and the colour selector to the floor controller. A floor picked in the grid
 * becomes the active one and hands its colours to the selector; a colour from the selector goes
 * back to the grid, and a final choice is also saved through the controller. These handlers share
 * one flag, which decides whether leaving the screen logs the floor.
 */
#include "customize/FloorPanel.h"

#include "look/FloorCustomizationController.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/render/Material.h"
#include "customize/ColorPopup.h"
#include "customize/detail/FloorSelectors.h"
#include "services/AnalyticsController.h"
#include "shell/UIController.h"

namespace tumbo {

void FloorPanel::OnCreated() {
  Scene& scene = GetScene();
  _floorCustomizationController =
      &scene.RequireComponent<FloorCustomizationController>(FloorCustomizationController::kObjectName);
  _uiController = &scene.RequireComponent<UIController>(UIController::kObjectName);
}

void FloorPanel::OnFirstActive() {
  FloorColorSelector* selector = colorSelector.Get();
  FloorListAdapter* grid = adapter.Get();
  TUMBO_ASSERT(selector && grid, "the floor screen needs its colour selector and grid");
  // Subscribing comes before Initialize because the grid reports the active floor while it is
  // being set up; attached later, the panel would miss that report and the selector its colours.
  selector->OnColorColorChangedListener.Subscribe(*this, [this](glm::vec4 c) { OnColorUpdated(c); });
  selector->OnColorColorSelectedListener.Subscribe(*this, [this](glm::vec4 c) { OnColorSelected(c); });
  grid->OnFloorSettingSelectedListener.Subscribe(*this, [this](const FloorSetting& f) { OnFloorSettingSelected(f); });
  grid->Initialize();
}

// The grid is built once, but the floor can change behind it (a randomize picks a new floor and
// colour): every opening shows and edits the floor on the table, never the one chosen last here.
void FloorPanel::OnOpening() {
  FloorListAdapter* grid = adapter.Get();
  FloorColorSelector* selector = colorSelector.Get();
  if (!grid || !selector || grid->Buttons().empty()) return;  // built, and reported, when first active
  grid->ShowActiveFloor();
  const FloorSetting& floor = _floorCustomizationController->GetActiveFloorSetting();
  selector->SetColor(floor.material->color(), floor.defaultColor);
}

void FloorPanel::OnFloorSettingSelected(const FloorSetting& setting) {
  _floorCustomizationController->SetActiveFloorSetting(setting);
  colorSelector->SetColor(setting.material->color(), setting.defaultColor);
  _dirty = true;
}

void FloorPanel::OnColorUpdated(glm::vec4 color) {
  adapter->SetColor(color);
  _dirty = true;
}

void FloorPanel::OnColorSelected(glm::vec4 color) {
  // A colour still being tried out stops at the grid; the final one takes the same path and is
  // then saved.
  OnColorUpdated(color);
  _floorCustomizationController->SaveColor(color);
  _dirty = true;
}

void FloorPanel::GoBack() {
  // A true result means the popup used up the key, so the screen stays open; without a selector or
  // a popup, Escape goes straight to the exit.
  if (FloorColorSelector* selector = colorSelector.Get(); selector && selector->colorPopup && selector->colorPopup->ConfirmIfOpen())
    return;
  OnExitButtonClicked();
}

void FloorPanel::OnExitButtonClicked() {
  if (_dirty) {
    const FloorSetting& floor = _floorCustomizationController->GetActiveFloorSetting();
    AnalyticsController::LogFloorUpdated(floor.material->color(), floor.material->Name());
  }
  _uiController->SwitchPanel(UiScreen::Floor, UiScreen::Customization, false, nullptr);
}

}  // namespace tumbo
