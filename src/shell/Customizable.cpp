/*
 * Looks up the colour source and contrast elements at creation, then paints and subscribes on
 * first activation. The first paint and later change events both end in the subclass's SetColor,
 * which can hand the contrast colour on through SetContrasts.
 */
#include "shell/Customizable.h"

#include "look/UiCustomizationController.h"
#include "platform/host/Scene.h"
#include "shell/CustomizableContrast.h"

namespace tumbo {

void Customizable::OnCreated() {
  uiCustomizationController =
      &GetScene().RequireComponent<UiCustomizationController>(UiCustomizationController::kObjectName);
  _contrasts = Object().GetComponentsInChildren<CustomizableContrast>(true);
}

void Customizable::OnFirstActive() {
  // Painted by hand first, since the subscription only brings changes made from here on.
  PaintWith(uiColor);
  uiCustomizationController->OnUiColorChangedListener.Subscribe(
      *this, [this](UiColor uc, glm::vec4 color, glm::vec4 contrast) { OnUiColorChanged(uc, color, contrast); });
}

void Customizable::OnUiColorChanged(UiColor uc, glm::vec4 color, glm::vec4 contrast) {
  if (uc == uiColor) SetColor(color, contrast);
}

void Customizable::PaintWith(UiColor role) {
  glm::vec4 color, contrast;
  uiCustomizationController->GetUiColor(role, color, contrast);
  SetColor(color, contrast);
}

void Customizable::SetContrasts(glm::vec4 contrast) {
  for (CustomizableContrast* c : _contrasts) c->SetColor(contrast);
}

}  // namespace tumbo
