#include "shell/Openable.h"

#include "platform/host/Scene.h"
#include "shell/UIController.h"

namespace tumbo {

void Openable::GoBack() {
  if (wayBack == GetUiScreen()) return;
  GetScene().RequireComponent<UIController>(UIController::kObjectName).SwitchPanel(GetUiScreen(), wayBack, false, nullptr);
}

}  // namespace tumbo
