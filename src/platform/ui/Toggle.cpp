/*
 * Keeps the on/off value and its graphic in step: clicks go through SetIsOn, which stores the
 * value and updates the graphic before raising the event.
 */
#include "platform/ui/Toggle.h"

namespace tumbo {

void Toggle::SetIsOn(bool on, bool notify) {
  bool changed = on != _isOn;
  _isOn = on;
  UpdateGraphic();
  if (changed && notify) onValueChanged.Invoke(_isOn);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::OnFirstActive() {
  Selectable::OnFirstActive();
  UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!_isOn);
}

}  // namespace tumbo
