/*
 * Paints one required graphic in the role's colour, adjusted to its ground if one is set.
 */
#include "shell/CustomizableGraphic.h"

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace tumbo {

void CustomizableGraphic::OnCreated() {
  Customizable::OnCreated();
  _graphic = Object().GetComponent<Graphic>();
  TUMBO_ASSERT(_graphic, "the themed graphic '" + Object().Name() + "' needs a graphic on its object");
}

void CustomizableGraphic::SetColor(glm::vec4 color, glm::vec4 contrast) {
  const Graphic* ground = readableOn.Get();
  // The ground's colour is read only here, so a later change to it shows at the next repaint.
  _graphic->color = ground ? Contrast::ReadableOn(color, ground->color, minContrast) : color;
  SetContrasts(contrast);
}

}  // namespace tumbo
