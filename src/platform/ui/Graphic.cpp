#include "platform/ui/Graphic.h"

#include <glm/common.hpp>

#include "platform/host/SceneObject.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

void Graphic::OnCreated() {
  _rect = Object().GetComponent<RectTransform>();
  if (!_rect) _rect = &Object().AddComponent<RectTransform>();
}

UiRect Graphic::HitRect(const UiRect& rect) const {
  if (minHitSize.x <= 0.0f && minHitSize.y <= 0.0f) return rect;
  const glm::vec2 minimum = minHitSize * UiSystem::Of(GetScene()).TouchScale();
  const glm::vec2 grow = glm::max(minimum - rect.Size(), glm::vec2(0.0f)) * 0.5f;
  return {rect.x - grow.x, rect.y - grow.y, rect.width + 2.0f * grow.x, rect.height + 2.0f * grow.y};
}

}  // namespace tumbo
