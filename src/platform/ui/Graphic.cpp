#include "platform/ui/Graphic.h"

#include "platform/host/SceneObject.h"

namespace tumbo {

void Graphic::OnCreated() {
  _rect = Object().GetComponent<RectTransform>();
  if (!_rect) _rect = &Object().AddComponent<RectTransform>();
}

}  // namespace tumbo
