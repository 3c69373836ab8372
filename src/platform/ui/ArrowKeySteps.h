#pragma once
// Lets the arrow keys work a stepper: while the keyboard focus is on one of its controls, the
// arrows along `axis` press `increase` (right or up) or `decrease` (left or down), as a click
// would (a control that is not interactable ignores it). Arrows across the axis move the focus
// on. A cycling picker with one button sets it as both.

#include "platform/host/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvents.h"

namespace tumbo {

class ArrowKeySteps final : public Component, public IAdjustHandler {
 public:
  enum class Axis { Horizontal, Vertical };
  Axis axis = Axis::Horizontal;
  ComponentRef<Button> increase;
  ComponentRef<Button> decrease;

  /// Adds the steps to the stepper `o` (whose children hold the buttons).
  static ArrowKeySteps& On(SceneObject& o, Axis axis, Button& increase, Button& decrease);

  bool OnAdjust(glm::ivec2 step) override;

 private:
  friend class SceneObject;
  ArrowKeySteps() = default;
};

}  // namespace tumbo
