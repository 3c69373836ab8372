/*
 * Turns an arrow step along one axis into a click on the matching button, and reports whether it
 * used the step.
 */
#include "platform/ui/ArrowKeySteps.h"

#include "platform/host/SceneObject.h"

namespace tumbo {

ArrowKeySteps& ArrowKeySteps::On(SceneObject& o, Axis axis, Button& increase, Button& decrease) {
  auto& steps = o.AddComponent<ArrowKeySteps>();
  steps.axis = axis;
  steps.increase = &increase;
  steps.decrease = &decrease;
  return steps;
}

bool ArrowKeySteps::OnAdjust(glm::ivec2 step) {
  int along = axis == Axis::Horizontal ? step.x : step.y;
  if (along == 0) return false;
  Button* button = (along > 0 ? increase : decrease).Get();
  if (!button) return false;
  PointerEventData e;
  button->OnPointerClick(e);  // does nothing while the button is not interactable
  // Counts as used even when the button ignored the click.
  return true;
}

}  // namespace tumbo
