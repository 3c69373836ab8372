#pragma once
// Base of the seven screen components. The navigation (UIController) registers each under the
// value GetUiScreen answers and calls OnOpening on the target of every switch, after making it
// active and before the slide.

#include "platform/host/Component.h"
#include "services/UiScreen.h"

namespace tumbo {

class Openable : public Component {
 public:
  /// The screen the back button and Escape return to (set from the screen table when built;
  /// the rolling screen's is itself).
  UiScreen wayBack = UiScreen::Main;

  [[nodiscard]] virtual UiScreen GetUiScreen() const = 0;
  virtual void OnOpening() = 0;
  /// Switches to wayBack with the slide; nothing on a screen whose way back is itself.
  virtual void GoBack();

 protected:
  Openable() = default;
};

}  // namespace tumbo
