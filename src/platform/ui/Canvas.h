#pragma once
// The root of an interface tree. The canvas object carries a RectTransform (added when missing)
// that always has the canvas's size; every interface element below it is laid out in canvas
// units and drawn in hierarchy order (a parent before its children, later siblings on top).
// With a CanvasScaler on the same object the canvas follows the screen size; without one a canvas
// unit is a pixel.

#include <glm/vec2.hpp>

#include "platform/host/Component.h"

namespace tumbo {

class CanvasScaler;
class RectTransform;

class Canvas : public Component {
 public:
  /// Canvases with a higher order are drawn later and receive pointer events first.
  int sortOrder = 0;

  /// Pixels per canvas unit.
  [[nodiscard]] float ScaleFactor() const;
  /// Size in canvas units.
  [[nodiscard]] glm::vec2 Size() const;
  /// Screen pixels (bottom-left origin) to canvas units, and back.
  [[nodiscard]] glm::vec2 ScreenToCanvas(glm::vec2 pixel) const { return pixel / ScaleFactor(); }
  [[nodiscard]] glm::vec2 CanvasToScreen(glm::vec2 point) const { return point * ScaleFactor(); }
  [[nodiscard]] RectTransform& Rect() const { return *_rect; }

  void OnCreated() override;
  void OnDestroyed() override;

 protected:
  friend class SceneObject;
  Canvas() = default;

 private:
  RectTransform* _rect = nullptr;
};

}  // namespace tumbo
