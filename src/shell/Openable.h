#pragma once
// Base of the seven screen components. The navigation (UIController) registers each under the
// value GetUiScreen answers and calls OnOpening on the target of every switch, after making it
// active and before the slide.

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"
#include "shell/UiScreen.h"

namespace tumbo {

class Selectable;

class Openable : public Component {
 public:
  /// The screen the back button and Escape return to (set from the screen table when built;
  /// the rolling screen's is itself).
  UiScreen wayBack = UiScreen::Main;

  [[nodiscard]] virtual UiScreen GetUiScreen() const = 0;
  virtual void OnOpening() = 0;
  /// The screen's own back button (set by its layout; none on the rolling screen). Escape goes
  /// back only while that button could be pressed: a hidden or locked back button keeps the
  /// user on the screen from the keyboard too.
  ComponentRef<Selectable> backButton;

  /// Switches to wayBack with the slide; nothing on a screen whose way back is itself.
  virtual void GoBack();
  /// Whether the back button is shown and interactable (true for a screen without one).
  [[nodiscard]] bool BackButtonAvailable() const;

 protected:
  Openable() = default;
};

}  // namespace tumbo
