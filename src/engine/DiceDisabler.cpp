/*
 * Turns a press and release on one die into a toggle request to the dice table.
 */
#include "engine/DiceDisabler.h"

#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "engine/PointerOverUi.h"
#include "platform/host/Scene.h"

namespace tumbo {

void DiceDisabler::OnCreated() {
  _die = Object().GetComponent<PhysicsDie>();
  _diceController = GetScene().FindComponent<DiceController>(DiceController::kObjectName);
}

void DiceDisabler::OnMouseDown() { _pressed = true; }

void DiceDisabler::OnMouseUp() {
  if (!_pressed) return;
  // Cleared before the checks below, so a release that is turned down leaves no press behind for
  // the next one.
  _pressed = false;
  if (!_die || !_diceController) return;
  if (PointerOverUi::Check(GetScene(), kUiExceptions)) return;
  _diceController->ToggleDisableDie(*_die);
}

}  // namespace tumbo
