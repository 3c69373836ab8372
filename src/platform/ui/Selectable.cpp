/*
 * Turns pointer flags, selection and the interactable switches into one state, and fades a tint
 * towards that state's colour. The event handlers only record flags; OnUpdate polls the resulting
 * state, so a change shows up as a difference between StateTint and _fadeTo. SnapTransition, first
 * run from OnFirstActive, sets the same fade fields to a finished fade.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/host/FrameRequests.h"
#include "platform/host/Scene.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

void Selectable::OnCreated() {
  if (!targetGraphic) targetGraphic = Object().GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool interactable) {
  _interactable = interactable;
  DropSelectionIfDisabled();
}

void Selectable::SetLocked(bool locked) {
  _locked = locked;
  DropSelectionIfDisabled();
}

void Selectable::DropSelectionIfDisabled() {
  if (IsInteractable() || !_selected) return;
  if (auto* system = GetScene().GetSystem<UiSystem>(); system && system->Selected() == &Object())
    system->SetSelected(nullptr);
}

SelectionState Selectable::CurrentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (_pointerDown) return SelectionState::Pressed;
  if (_selected) return SelectionState::Selected;
  if (_pointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

glm::vec4 Selectable::StateTint() const {
  glm::vec4 c = colors.normalColor;
  switch (CurrentState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  // Alpha is multiplied too: a disabled alpha of 0.5 with a multiplier of 2 comes out as 1.
  return c * colors.colorMultiplier;
}

void Selectable::SnapTransition() {
  if (transition != Transition::ColorTint) return;
  _fadeFrom = _fadeTo = StateTint();
  _fadeTime = colors.fadeDuration;
  if (Graphic* g = targetGraphic.Get()) ApplyTint(*g, _fadeTo);
}

void Selectable::ApplyTint(Graphic& target, glm::vec4 tint) {
  target.SetTint(tint);
  for (const ComponentRef<Graphic>& g : alsoTinted)
    if (Graphic* other = g.Get()) other->SetTint(tint);
}

void Selectable::OnFirstActive() {
  SnapTransition();
  _lastUpdateFrame = GetScene().FrameCount();
}

void Selectable::OnUpdate(float dt) {
  std::uint64_t frame = GetScene().FrameCount();
  bool wasAway = frame > _lastUpdateFrame + 1;  // hidden in between: show the state at once
  // Recorded before the early returns, so updates without a target graphic do not count as time
  // away. After frame 10, frame 11 is consecutive and frame 12 is not.
  _lastUpdateFrame = frame;
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  glm::vec4 target = StateTint();
  // The zero-duration case must leave here, because the fade below divides by fadeDuration.
  if (wasAway || colors.fadeDuration <= 0.0f) {
    SnapTransition();
    return;
  }
  if (target != _fadeTo) {
    // Starting from the tint now shown lets a fade interrupted halfway turn towards the new colour
    // without a jump.
    _fadeFrom = g->Tint();
    _fadeTo = target;
    _fadeTime = 0.0f;
  }
  // With a duration of 0.1 and dt of 0.016 the first step gives t = 0.16; the clamp ends the fade
  // at exactly 1.
  _fadeTime = std::min(_fadeTime + dt, colors.fadeDuration);
  float t = _fadeTime / colors.fadeDuration;
  ApplyTint(*g, _fadeFrom + (_fadeTo - _fadeFrom) * t);
  if (_fadeTime < colors.fadeDuration) FrameRequests::Of(GetScene()).RequestFrames();
}

void Selectable::OnPointerDown(PointerEventData&) { _pointerDown = true; }
void Selectable::OnPointerUp(PointerEventData&) { _pointerDown = false; }
void Selectable::OnPointerEnter(PointerEventData&) { _pointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { _pointerInside = false; }

}  // namespace tumbo
