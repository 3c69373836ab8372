#pragma once
// A themed two-state button: each tap flips its state; its role and caption follow the state.

#include <string>

#include "platform/host/Event.h"
#include "shell/CustomizableButton.h"

namespace tumbo {

class Text;

class ToggleButton final : public CustomizableButton {
 public:
  /// The current state; its first value is set by the scene.
  bool isEnabled = true;
  UiColor enabledColor = UiColor::PRIMARY;
  std::string enabledText;
  UiColor disabledColor = UiColor::WARN;
  std::string disabledText;
  /// Raised with the new state on every flip.
  Event<bool> onToggled;

  /// Flips the state, raises onToggled, updates the look.
  void Toggle();
  /// Caption and role from the state, painted with the role's colours.
  void UpdateButton();

  void OnCreated() override;
  /// Takes the role of the state, paints and listens, then answers taps. The caption is left as
  /// the scene set it.
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  ToggleButton() = default;
  Text* _buttonText = nullptr;
};

}  // namespace tumbo
