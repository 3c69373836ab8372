/*
 * Looks for a shut gate by walking up the parents on every query, so reparenting or reopening
 * takes effect with nothing to refresh.
 */
#include "platform/ui/PressGate.h"

namespace tumbo {

bool PressGate::HoldsOff(const SceneObject* object) {
  for (const SceneObject* o = object; o; o = o->Parent())
    if (const auto* gate = o->GetComponent<PressGate>(); gate && gate->_shut) return true;
  return false;
}

PressGate& PressGate::On(SceneObject& object) {
  if (auto* gate = object.GetComponent<PressGate>()) return *gate;
  return object.AddComponent<PressGate>();
}

}  // namespace tumbo
