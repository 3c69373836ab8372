/*
 * Lets the user recolour one role of the interface at a time through the shared colour popup. A
 * role button opens the popup and subscribes to it; dragging repaints only the example, and the
 * confirmed colour goes to the customization controller. The role being edited is remembered from
 * the opening to the confirmation, and a dirty flag gathers the confirmations into one analytics
 * event on leaving.
 */
#include "customize/ButtonPanel.h"

#include "look/UiCustomizationController.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "customize/ColorPopup.h"
#include "services/AnalyticsController.h"
#include "shell/CustomizableGraphic.h"
#include "shell/Popup.h"
#include "shell/UIController.h"

namespace tumbo {

void ButtonPanel::OnCreated() {
  Scene& scene = GetScene();
  _uiCustomizationController =
      &scene.RequireComponent<UiCustomizationController>(UiCustomizationController::kObjectName);
  _uiController = &scene.RequireComponent<UIController>(UIController::kObjectName);
  // A popup assigned beforehand is kept; the scene is searched only when there is none.
  if (!colorPopup) colorPopup = scene.FindComponent<ColorPopup>(ColorPopup::kObjectName);
  // The example sits over the popup's dimming overlay, so it shows the colour as it is.
  if (CustomizableGraphic* example = exampleGraphic.Get(); example && colorPopup)
    example->Object().SetParent(colorPopup->Object().Parent());
}

void ButtonPanel::OnUiColorButtonClicked(std::string_view key) {
  UiColor role = UiColor::WARN;
  if (key == "PRIMARY") role = UiColor::PRIMARY;
  if (key == "ACCENT") role = UiColor::ACCENT;
  OnUiColorButtonClicked(role);
}

namespace {
// From the popup box's top edge to the example's middle (the example is 100 high).
constexpr float kExampleAboveBox = 66.0f;
}  // namespace

// Opens the popup for one role and places the example above its box. With the box 760 high, the
// example's middle is at 380 + 66 = 446 at full scale and at 190 + 66 = 256 at half scale.
void ButtonPanel::OnUiColorButtonClicked(UiColor uiColor) {
  TUMBO_ASSERT(colorPopup && exampleGraphic, "the interface-colour screen needs the colour popup and its example");
  if (colorPopup->IsOpened()) return;  // a second tap while the popup is still closing
  _colorBeingUpdated = uiColor;
  glm::vec4 color, contrast;
  _uiCustomizationController->GetUiColor(uiColor, color, contrast);
  CustomizableGraphic& example = *exampleGraphic;
  example.Object().SetActive(true);
  example.uiColor = uiColor;
  example.SetColor(color, contrast);
  colorPopup->Open(color, true);
  // Just above the popup's box, however small the box is drawn to fit.
  if (auto* frame = colorPopup->Object().GetComponent<Popup>())
    example.Object().RequireComponent<RectTransform>().anchoredPosition.y =
        ColorPopup::kBoxSize.y * 0.5f * frame->FitScale() + kExampleAboveBox;
  // Subscribing has to follow Open, because the popup refuses listeners while it is closed.
  _changed = colorPopup->AddOnColorChanged(*this, [this](glm::vec4 c) { OnColorChanged(c); });
  _selected = colorPopup->AddOnColorSelected(*this, [this](glm::vec4 c) { OnColorSelected(c); });
}

void ButtonPanel::OnColorChanged(glm::vec4 color) {
  if (exampleGraphic->uiColor == _colorBeingUpdated)
    exampleGraphic->SetColor(color, UiCustomizationController::GetContrastColor(color));
}

void ButtonPanel::OnColorSelected(glm::vec4 color) {
  // Both subscriptions belong to a single opening; the next one makes new ones.
  _changed.Cancel();
  _selected.Cancel();
  exampleGraphic->Object().SetActive(false);
  _uiCustomizationController->SetUiColor(_colorBeingUpdated, color);
  // Set by any confirmation, even of an unchanged colour; a reset does not set it.
  _dirty = true;
}

void ButtonPanel::OnResetButtonClicked() {
  AnalyticsController::LogButtonColorsReset();
  _uiCustomizationController->ResetColors();
}

void ButtonPanel::GoBack() {
  // A popup that is already closing does not count as open here, so Escape then leaves the screen.
  if (colorPopup && colorPopup->ConfirmIfOpen()) return;
  OnBackButtonClicked();
}

void ButtonPanel::OnBackButtonClicked() {
  if (_dirty) {
    // The colours are read on leaving, so several confirmations are logged once, with their final
    // values.
    AnalyticsController::LogButtonColorsUpdated(_uiCustomizationController->GetUiColor(UiColor::PRIMARY),
                                                _uiCustomizationController->GetUiColor(UiColor::ACCENT),
                                                _uiCustomizationController->GetUiColor(UiColor::WARN));
  }
  _uiController->SwitchPanel(UiScreen::Button, UiScreen::Customization, false, nullptr);
}

}  // namespace tumbo
