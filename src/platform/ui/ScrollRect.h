#pragma once
// A vertical (optionally horizontal) scroll view. It sits on the viewport object (usually with a
// RectMask and a transparent Image to catch drags); `content` is a direct child that moves.
// Dragging moves the content with the pointer, releasing lets it glide on and slow down
// (inertia), and it never leaves the viewport's bounds (clamped): a content taller than the
// viewport keeps both ends reachable and no gap shows; a shorter one stays at the top.

#include <glm/vec2.hpp>

#include "platform/host/SceneObject.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ComponentRef<RectTransform> content;
  bool vertical = true;
  bool horizontal = false;
  bool inertia = true;
  /// Share of the speed left after one second of gliding.
  float decelerationRate = 0.135f;
  /// Canvas units per wheel notch.
  float scrollSensitivity = 60.0f;

  /// Canvas units per second.
  [[nodiscard]] glm::vec2 Velocity() const { return _velocity; }
  void StopMovement() { _velocity = {0.0f, 0.0f}; }
  [[nodiscard]] bool IsDragging() const { return _dragging; }
  /// 1 at the top, 0 at the bottom (1 when nothing can scroll).
  [[nodiscard]] float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);

  /// Scrolls (at once, within the bounds) so that `target` lies inside `view`, both in pixels;
  /// nothing when it does already.
  void Reveal(const UiClipRect& target, const UiClipRect& view);

  void OnUpdate(float dt) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 protected:
  friend class SceneObject;
  ScrollRect() = default;

 private:
  /// Offset that brings the content back inside the bounds (zero when it is inside).
  [[nodiscard]] glm::vec2 ClampOffset() const;
  void MoveContent(glm::vec2 delta);
  [[nodiscard]] float UnitsPerPixel() const;

  glm::vec2 _velocity{0.0f};
  bool _dragging = false;
  glm::vec2 _prevContentPosition{0.0f};
  glm::vec2 _dragStartContent{0.0f};
  glm::vec2 _dragStartPointer{0.0f};
};

}  // namespace tumbo
