/*
 * Answers whether a screen's back button can be used and switches from the screen to its way back.
 */
#include "shell/Openable.h"

#include "platform/host/Scene.h"
#include "platform/ui/Selectable.h"
#include "shell/UIController.h"

namespace tumbo {

void Openable::GoBack() {
  // A way back that names the screen itself means there is nowhere to go.
  if (wayBack == GetUiScreen()) return;
  GetScene().RequireComponent<UIController>(UIController::kObjectName).SwitchPanel(GetUiScreen(), wayBack, false, nullptr);
}

bool Openable::BackButtonAvailable() const {
  if (!backButton) return true;
  const Selectable& button = *backButton;
  return button.Object().ActiveInHierarchy() && button.IsInteractable();
}

}  // namespace tumbo
