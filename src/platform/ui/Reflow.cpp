/*
 * Calls onSize when the element's size changes, storing that size first so a nested Refresh at it
 * returns at once.
 */
#include "platform/ui/Reflow.h"

#include "platform/host/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

void Reflow::Refresh() {
  auto* rect = Object().GetComponent<RectTransform>();
  if (!rect || !onSize) return;
  const glm::vec2 size = rect->Size();
  if (_called && size == _size) return;
  _called = true;
  _size = size;
  onSize(size);
}

}  // namespace tumbo
