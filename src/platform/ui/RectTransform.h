#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle.
//
// Layout (all in canvas units, the parent's rectangle measured from the parent's pivot):
//   anchor corners  = parent rect min + anchorMin / anchorMax * parent size
//   size            = (anchorMax - anchorMin) * parent size + sizeDelta
//   pivot position  = anchor min corner + (anchor max corner - anchor min corner) * pivot
//                     + anchoredPosition
//   own rect        = from -pivot * size, of that size (own space, the pivot at the origin)
// The object's Transform supplies rotation and scale about the pivot; its local x and y are
// written by the layout (set positions through this component, not through the Transform).
// The root of a canvas takes the canvas's size and sits with its pivot at the canvas centre.
//
// Canvas space: units of the canvas, from its bottom-left corner, x right, y up.

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/host/Component.h"

namespace tumbo {

class Canvas;

/// An axis-aligned rectangle: bottom-left corner (x, y), width, height.
struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  [[nodiscard]] glm::vec2 Min() const { return {x, y}; }
  [[nodiscard]] glm::vec2 Max() const { return {x + width, y + height}; }
  [[nodiscard]] glm::vec2 Size() const { return {width, height}; }
  [[nodiscard]] glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges included.
  [[nodiscard]] bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  /// Offset of the pivot from its anchor reference point, canvas units.
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  /// Size beyond the anchors' span: the plain size when both anchors coincide.
  glm::vec2 sizeDelta{100.0f, 100.0f};
  /// Point of the rectangle (0..1 across, 0..1 up) that sits at the position; rotation and scale
  /// turn about it.
  glm::vec2 pivot{0.5f, 0.5f};

  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  /// Fills the parent: anchors (0, 0)-(1, 1), no size delta, no offset.
  void Stretch();
  /// Pins the element at one anchor point with a fixed size, e.g. Place({0.5, 0}, {0.5, 0}, {0, 40}, {200, 80}).
  void Place(glm::vec2 anchor, glm::vec2 pivotPoint, glm::vec2 position, glm::vec2 size);

  /// Own rectangle in own space (origin at the pivot).
  [[nodiscard]] UiRect GetRect() const;
  [[nodiscard]] glm::vec2 Size() const { return GetRect().Size(); }
  /// Changes sizeDelta so that the size becomes `size` with the current anchors.
  void SetSize(glm::vec2 size);
  void SetWidth(float width);
  void SetHeight(float height);

  /// Position of the pivot in the parent's space (what the layout writes to the Transform).
  [[nodiscard]] glm::vec2 LocalPosition() const;
  /// Moves the pivot to `position` in the parent's space (adjusts anchoredPosition).
  void SetLocalPosition(glm::vec2 position);

  /// Own space to canvas space, rotation and scale of every ancestor included.
  [[nodiscard]] glm::mat4 CanvasMatrix() const;
  /// Axis-aligned bounds of the rectangle in canvas space.
  [[nodiscard]] UiRect CanvasBounds() const;
  /// A canvas-space point in own space; nullopt when the element is scaled to nothing.
  [[nodiscard]] std::optional<glm::vec2> CanvasToLocal(glm::vec2 canvasPoint) const;

  /// The parent object's rectangle, or nullptr at the root of a canvas.
  [[nodiscard]] RectTransform* ParentRect() const;
  /// The canvas this element belongs to (nearest ancestor with one, itself included), or nullptr.
  [[nodiscard]] Canvas* GetCanvas() const;

  /// The local matrix of this element given its parent's rectangle (used by the layout pass).
  [[nodiscard]] glm::mat4 LocalMatrix(const UiRect& parentRect) const;
  /// Own rectangle given the parent's rectangle (used by the layout pass).
  [[nodiscard]] UiRect RectIn(const UiRect& parentRect) const;
  [[nodiscard]] glm::vec2 LocalPositionIn(const UiRect& parentRect) const;

 protected:
  friend class SceneObject;
  friend class Canvas;
  RectTransform() = default;

 private:
  Canvas* _rootOf = nullptr;  // set by the canvas on its own object
};

}  // namespace tumbo
