#pragma once
// Base of the seven screen components. The navigation (UIController) registers each under the
// value GetUiScreen answers and calls OnOpening on the target of every switch, after making it
// active and before the slide.

#include "platform/host/Component.h"
#include "services/UiScreen.h"

namespace tumbo {

class Openable : public Component {
 public:
  [[nodiscard]] virtual UiScreen GetUiScreen() const = 0;
  virtual void OnOpening() = 0;

 protected:
  Openable() = default;
};

}  // namespace tumbo
