/*
 * Finds the UIController at creation and, on exit, slides from the panel's own screen to its
 * backTo screen.
 */
#include "screens/PlaceholderPanel.h"

#include "platform/host/Scene.h"
#include "shell/UIController.h"

namespace tumbo {

void PlaceholderPanel::OnCreated() {
  _uiController = &GetScene().RequireComponent<UIController>(UIController::kObjectName);
}

void PlaceholderPanel::OnExitButtonClicked() { _uiController->SwitchPanel(screen, backTo, false, nullptr); }

}  // namespace tumbo
