/*
 * Passes a click on to onClick while active, enabled and interactable.
 */
#include "platform/ui/Button.h"

namespace tumbo {

void Button::OnPointerClick(PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

}  // namespace tumbo
