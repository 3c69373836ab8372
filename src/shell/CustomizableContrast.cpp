/*
 * Keeps the contrast colour it is given and copies it to the object's graphic, if any.
 */
#include "shell/CustomizableContrast.h"

#include "platform/host/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace tumbo {

void CustomizableContrast::OnCreated() { _graphic = Object().GetComponent<Graphic>(); }

void CustomizableContrast::SetColor(glm::vec4 color) {
  _color = color;
  if (_graphic) _graphic->color = color;
}

}  // namespace tumbo
