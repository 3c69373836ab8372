#include "platform/ui/Graphic.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/host/SceneObject.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

void Graphic::OnCreated() {
  _rect = Object().GetComponent<RectTransform>();
  if (!_rect) _rect = &Object().AddComponent<RectTransform>();
}

UiRect Graphic::HitRect(const UiRect& rect) const {
  if (minHitSize.x <= 0.0f && minHitSize.y <= 0.0f) return rect;
  // In own units: a parent shown smaller (a popup fitted to a small screen, a tour card making
  // room) still leaves a finger-sized target.
  const glm::mat4 toCanvas = Rect().CanvasMatrix();
  const float canvasPerOwn = std::max(glm::length(glm::vec2(toCanvas[0])), 1e-6f);
  const glm::vec2 minimum = minHitSize * (UiSystem::Of(GetScene()).TouchScale() / canvasPerOwn);
  const glm::vec2 grow = glm::max(minimum - rect.Size(), glm::vec2(0.0f)) * 0.5f;
  return {rect.x - grow.x, rect.y - grow.y, rect.width + 2.0f * grow.x, rect.height + 2.0f * grow.y};
}

}  // namespace tumbo
