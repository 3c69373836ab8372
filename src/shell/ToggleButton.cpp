/*
 * A button with two states, each with its own text and colour; a click flips the state, informs
 * the listeners and repaints.
 */
#include "shell/ToggleButton.h"

#include "platform/host/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tumbo {

void ToggleButton::OnCreated() {
  CustomizableButton::OnCreated();
  _buttonText = Object().GetComponentInChildren<Text>(true);
}

void ToggleButton::OnFirstActive() {
  uiColor = isEnabled ? enabledColor : disabledColor;
  CustomizableButton::OnFirstActive();
  button->onClick.Subscribe(*this, [this] { Toggle(); });
}

void ToggleButton::Toggle() {
  isEnabled = !isEnabled;
  // Listeners run before the repaint, so a change they make to isEnabled is what the button then
  // shows.
  onToggled.Invoke(isEnabled);
  UpdateButton();
}

void ToggleButton::UpdateButton() {
  if (_buttonText) _buttonText->text = isEnabled ? enabledText : disabledText;
  uiColor = isEnabled ? enabledColor : disabledColor;
  PaintWith(uiColor);
}

}  // namespace tumbo
