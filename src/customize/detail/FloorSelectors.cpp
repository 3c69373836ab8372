/*
 * Fills the floor grid with picture buttons and links the floor colour button to the colour popup.
 * Initialize rebuilds one button per floor setting, marks the active one and lays out the grid; a
 * click moves the selection and raises the floor event. A colour set through the grid is written
 * into the selected floor's material, and ShowActiveFloor reads the buttons' tints back from the
 * materials. The colour selector reports running changes and the final choice as separate events.
 */
#include "customize/detail/FloorSelectors.h"

#include <algorithm>

#include "look/FloorCustomizationController.h"
#include "platform/host/Assert.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "customize/ColorPopup.h"

namespace tumbo {

void FloorSelectButton::OnCreated() {
  _background = Object().GetComponent<Image>();
  _floorImage = Object().GetComponentInChildren<RawImage>(true);
  if (SceneObject* caption = Object().FindDescendant("Caption")) _caption = caption->GetComponent<Text>();
  Repaint();
}

// The picture and caption must already have been found by OnCreated, which repaints the background
// but does not show the floor again.
void FloorSelectButton::SetFloorSetting(const FloorSetting& floor) {
  _floorSetting = floor;
  if (_floorImage) _floorImage->texture = floor.texture;
  // Dark floors look alike as pictures; the name tells them apart.
  if (_caption && floor.material) _caption->text = FloorCaption(floor);
  ShowMaterialColor();
}

void FloorSelectButton::ShowMaterialColor() {
  // A floor without a material gets white, which leaves its picture untinted.
  if (_floorImage) _floorImage->color = _floorSetting.material ? _floorSetting.material->color() : glm::vec4(1.0f);
}

void FloorSelectButton::SetSelected(bool selected) {
  _selected = selected;
  Repaint();
}

// Before OnCreated has found the background this does nothing; the selection is kept and painted
// from there.
void FloorSelectButton::Repaint() {
  if (!_background) return;
  const Background& look = _selected ? enabledImage : disabledImage;
  _background->color = look.color;
  _background->borderWidth = look.borderWidth;
}

void FloorSelectButton::SetColor(glm::vec4 color) {
  if (_floorImage) _floorImage->color = color;
  // Changes the material itself and not a copy, so whatever else draws with it changes colour too.
  if (_floorSetting.material) _floorSetting.material->SetColor(color);
}

void FloorSelectButton::OnClicked() {
  if (_adapter) _adapter->OnFloorSelectButtonClicked(*this);
}

void FloorListAdapter::OnCreated() {
  _floorCustomizationController =
      GetScene().FindComponent<FloorCustomizationController>(FloorCustomizationController::kObjectName);
  _rect = Object().GetComponent<RectTransform>();
  _parentRect = _rect ? _rect->ParentRect() : nullptr;
}

// Can be run again: the old buttons are dropped before the new ones are made.
void FloorListAdapter::Initialize() {
  TUMBO_ASSERT(_floorCustomizationController, "the floor grid needs a \"FloorCustomizationController\" in the scene");
  TUMBO_ASSERT(floorSelectButtonTemplate, "the floor grid needs a button template");
  const std::vector<FloorSetting>& floors = _floorCustomizationController->GetFloorSettings();
  for (SceneObject* o : _floorSelectButtons) {
    o->SetActive(false);
    GetScene().Destroy(*o);
  }
  _floorSelectButtons.clear();
  // It pointed at one of the buttons just destroyed, so it is cleared before the active floor is
  // looked for again.
  _activeButton = nullptr;
  const FloorSetting active = _floorCustomizationController->GetActiveFloorSetting();
  for (std::size_t i = 0; i < floors.size(); ++i) {
    const FloorSetting& floor = floors[i];
    SceneObject& o = GetScene().Instantiate(floorSelectButtonTemplate, "Floor" + std::to_string(i), &Object());
    _floorSelectButtons.push_back(&o);
    auto& button = o.RequireComponent<FloorSelectButton>();
    button.SetAdapter(this);
    button.SetFloorSetting(floor);
    const bool selected = floor == active;
    button.SetSelected(selected);
    if (selected) _activeButton = &button;
  }
  Relayout();
  // Listeners learn the starting floor the same way as a tapped one, after the grid is complete.
  // No event is raised if the active floor is not among the buttons.
  if (_activeButton && OnFloorSettingSelectedListener.HasListeners())
    OnFloorSettingSelectedListener.Invoke(_activeButton->GetFloorSetting());
}

void FloorListAdapter::Relayout() {
  if (!_rect) return;
  const glm::vec2 view = _parentRect ? _parentRect->Size() : glm::vec2(kCell * kColumns, 0.0f);
  // As many columns as fit at the smallest cell width, up to kColumns. The lower limit of 1 also
  // keeps the divisions below from dividing by zero in a very narrow view.
  _columns = std::clamp(static_cast<int>(view.x / kMinCell), 1, kColumns);
  // Columns share the width evenly but never grow past kCell: four columns in a view 600 wide get
  // at most 150 each.
  const float cell = std::min(kCell, view.x / static_cast<float>(_columns));
  _rect->sizeDelta.x = cell * static_cast<float>(_columns);
  // Whole rows only, as many as the floors fill (24 floors in four columns: 6 rows).
  const float h = view.y;
  const float H = static_cast<float>(static_cast<int>(_floorSelectButtons.size()) / _columns) * cell;
  if (h > H) {
    _rect->sizeDelta.y = h;
  } else {
    _rect->sizeDelta.y = H;
    // Moves content taller than the view down so that its top meets the view's top. Six rows of
    // 100 in a view 400 high give -(600 - 400) / 2 = -100.
    _rect->anchoredPosition = {0, -(H - h) * 0.5f};
  }
  for (std::size_t i = 0; i < _floorSelectButtons.size(); ++i) {
    auto& rect = _floorSelectButtons[i]->RequireComponent<RectTransform>();
    const int column = static_cast<int>(i) % _columns, row = static_cast<int>(i) / _columns;
    // The halves aim at the middle of a cell. In four columns, button 5 falls in column 1, row 1,
    // so its centre is 1.5 cells right and 1.5 cells down.
    rect.anchoredPosition = {cell * (static_cast<float>(column) + 0.5f), -cell * (static_cast<float>(row) + 0.5f)};
    rect.sizeDelta = {cell, cell};
  }
}

// Unselects first, so tapping the selected floor leaves it selected. The event is raised for that
// tap as well.
void FloorListAdapter::OnFloorSelectButtonClicked(FloorSelectButton& button) {
  if (_activeButton) _activeButton->SetSelected(false);
  _activeButton = &button;
  button.SetSelected(true);
  if (OnFloorSettingSelectedListener.HasListeners()) OnFloorSettingSelectedListener.Invoke(button.GetFloorSetting());
}

// Brings the existing buttons in line with the controller without rebuilding them and without
// raising the floor event.
void FloorListAdapter::ShowActiveFloor() {
  const FloorSetting active = _floorCustomizationController->GetActiveFloorSetting();
  // Cleared first, so that if no button matches the active floor, a later SetColor does not paint
  // the previous one.
  _activeButton = nullptr;
  for (SceneObject* o : _floorSelectButtons) {
    auto& button = o->RequireComponent<FloorSelectButton>();
    button.ShowMaterialColor();
    button.SetSelected(button.GetFloorSetting() == active);
    if (button.IsSelected()) _activeButton = &button;
  }
}

void FloorListAdapter::SetColor(glm::vec4 color) {
  if (_activeButton) _activeButton->SetColor(color);
}

void FloorColorSelector::OnCreated() {
  if (!colorPopup) colorPopup = GetScene().FindComponent<ColorPopup>(ColorPopup::kObjectName);
}

// Loads the current and the default colour without raising an event; the default is kept for the
// reset button.
void FloorColorSelector::SetColor(glm::vec4 color, glm::vec4 defaultColor) {
  _color = color;
  _defaultColor = defaultColor;
  if (Image* swatch = colorPreview.Get()) swatch->color = color;
}

void FloorColorSelector::OnColorButtonClicked() {
  ColorPopup* popup = colorPopup.Get();
  TUMBO_ASSERT(popup, "the floor colour button needs the colour popup");
  if (!popup->Open(_color, true)) return;
  // Made anew at each opening and cancelled once a colour is selected, so this button follows the
  // popup just for its own edits.
  _changed = popup->AddOnColorChanged(*this, [this](glm::vec4 c) { OnColorChanged(c); });
  _selected = popup->AddOnColorSelected(*this, [this](glm::vec4 c) { OnColorSelected(c); });
}

void FloorColorSelector::OnColorChanged(glm::vec4 color) {
  _color = color;
  if (Image* swatch = colorPreview.Get()) swatch->color = color;
  if (OnColorColorChangedListener.HasListeners()) OnColorColorChangedListener.Invoke(color);
}

// Neither the stored colour nor the swatch is touched here; they follow OnColorChanged. Listeners
// get the final colour before the subscriptions end.
void FloorColorSelector::OnColorSelected(glm::vec4 color) {
  if (OnColorColorSelectedListener.HasListeners()) OnColorColorSelectedListener.Invoke(color);
  _changed.Cancel();
  _selected.Cancel();
}

// Raises the same two events as an edit in the popup, first the change and then the selection, so
// listeners need no separate path for a reset.
void FloorColorSelector::OnResetButtonClicked() {
  OnColorChanged(_defaultColor);
  if (OnColorColorSelectedListener.HasListeners()) OnColorColorSelectedListener.Invoke(_defaultColor);
}

}  // namespace tumbo
