/*
 * Latches the pressed zone first, so listeners already read it back.
 */
#include "rules/TriggerController.h"

namespace tumbo {

void TriggerController::SetActiveTrigger(Trigger trigger) {
  _activeTrigger = trigger;
  OnTriggerSetListener.Invoke(trigger);
}

}  // namespace tumbo
