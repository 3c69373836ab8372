/*
 * Writes the role's colour to the scene's interface system and ignores the contrast colour.
 */
#include "shell/CustomizableFocusRing.h"

#include "platform/host/Scene.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

void CustomizableFocusRing::SetColor(glm::vec4 color, glm::vec4) { UiSystem::Of(GetScene()).focusRingColor = color; }

}  // namespace tumbo
