#include "platform/ui/LongPressButton.h"

#include "platform/host/Scene.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PressGate.h"

namespace tumbo {

void LongPressButton::OnCreated() {
  Selectable::OnCreated();
  holdSeconds = Settings::Current().longPressSeconds;
  focusable = false;
}

void LongPressButton::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  _holding = true;
  _fired = false;
  _held = 0.0f;
  _pressFrame = GetScene().FrameCount();
}

void LongPressButton::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  _holding = false;
  _held = 0.0f;
}

void LongPressButton::OnUpdate(float dt) {
  Selectable::OnUpdate(dt);
  // The frame that delivered the press began before it; its time does not count.
  if (!_holding || _fired || !IsInteractable() || GetScene().FrameCount() == _pressFrame) return;
  if (PressGate::HoldsOff(&Object())) return;  // a hold under a shut gate does not count
  _held += dt;
  if (_held + 1e-4f >= holdSeconds) {
    _fired = true;
    onLongPress.Invoke();
  }
}

}  // namespace tumbo
