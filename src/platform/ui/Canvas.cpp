/*
 * Keeps a canvas tied to the screen and to the rect at the root of its tree. Scale and size are
 * computed from the current screen on each call, so nothing goes stale when it changes.
 */
#include "platform/ui/Canvas.h"

#include "platform/host/SceneObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

float Canvas::ScaleFactor() const {
  auto* scaler = Object().GetComponent<CanvasScaler>();
  if (!scaler) return 1.0f;
  return scaler->ScaleFactorFor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

glm::vec2 Canvas::Size() const {
  return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

void Canvas::OnCreated() {
  _rect = Object().GetComponent<RectTransform>();
  if (!_rect) _rect = &Object().AddComponent<RectTransform>();
  // The rect points back at this canvas before UiSystem learns of it; OnDestroyed undoes both.
  _rect->_rootOf = this;
  UiSystem::Of(GetScene()).Register(*this);
}

void Canvas::OnDestroyed() {
  if (auto* system = GetScene().GetSystem<UiSystem>()) system->Unregister(*this);
  if (_rect) _rect->_rootOf = nullptr;
}

}  // namespace tumbo
