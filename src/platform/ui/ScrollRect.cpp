/*
 * Scrolls by changing the content's anchoredPosition. Drags, the wheel, Reveal and the glide all
 * go through MoveContent, which drops the locked axes and clamps to the viewport. While a drag
 * lasts, OnUpdate estimates a velocity from how far the content really moved; once OnEndDrag
 * clears the flag, it spends that velocity as a glide until it is too slow or meets an end.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/host/FrameRequests.h"
#include "platform/ui/Canvas.h"

namespace tumbo {
namespace {

// The content's rectangle in the viewport's space (content is a direct child, unrotated).
UiRect ContentInViewport(const RectTransform& content) {
  UiRect r = content.GetRect();
  glm::vec2 p = content.LocalPosition();
  glm::vec2 s = glm::vec2(content.transform().LocalScale());
  return {p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
}

}  // namespace

// Pointer positions are in pixels but the content moves in canvas units: at a scale factor of 2, a
// move of 10 pixels is 5 units.
float ScrollRect::UnitsPerPixel() const {
  auto* rt = Object().GetComponent<RectTransform>();
  Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  return canvas ? 1.0f / canvas->ScaleFactor() : 1.0f;
}

glm::vec2 ScrollRect::ClampOffset() const {
  RectTransform* c = content.Get();
  auto* viewport = Object().GetComponent<RectTransform>();
  if (!c || !viewport) return {0.0f, 0.0f};
  UiRect v = viewport->GetRect();
  UiRect r = ContentInViewport(*c);
  glm::vec2 offset{0.0f};
  // Take a viewport from -100 to 100 and content 500 high. With its top at 80 the offset is +20;
  // with its bottom at -80 it is -20. Content taller than the viewport cannot leave a gap at both
  // ends, so one correction is enough.
  if (vertical) {
    float top = r.y + r.height, vTop = v.y + v.height;
    if (r.height <= v.height) offset.y = vTop - top;  // short content: pinned to the top
    else if (top < vTop) offset.y = vTop - top;
    else if (r.y > v.y) offset.y = v.y - r.y;
  }
  if (horizontal) {
    float right = r.x + r.width, vRight = v.x + v.width;
    if (r.width <= v.width) offset.x = v.x - r.x;  // short content: pinned to the left
    else if (r.x > v.x) offset.x = v.x - r.x;
    else if (right < vRight) offset.x = vRight - right;
  }
  return offset;
}

void ScrollRect::MoveContent(glm::vec2 delta) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!vertical) delta.y = 0.0f;
  if (!horizontal) delta.x = 0.0f;
  // The move comes first because ClampOffset measures the content where it now stands.
  c->anchoredPosition += delta;
  c->anchoredPosition += ClampOffset();
}

float ScrollRect::VerticalNormalizedPosition() const {
  RectTransform* c = content.Get();
  auto* viewport = Object().GetComponent<RectTransform>();
  if (!c || !viewport) return 1.0f;
  UiRect v = viewport->GetRect();
  UiRect r = ContentInViewport(*c);
  float range = r.height - v.height;
  if (range <= 0.0f) return 1.0f;
  // At the top the content's top meets the viewport's top.
  return std::clamp(1.0f - ((r.y + r.height) - (v.y + v.height)) / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  RectTransform* c = content.Get();
  auto* viewport = Object().GetComponent<RectTransform>();
  if (!c || !viewport) return;
  UiRect v = viewport->GetRect();
  UiRect r = ContentInViewport(*c);
  float range = r.height - v.height;
  if (range <= 0.0f) return;
  // With content 500 high in a viewport of 200 the range is 300: value 1 lines up the tops, and
  // value 0 puts the content's top 300 higher, so the bottoms meet.
  float wantedTop = (v.y + v.height) + (1.0f - std::clamp(value, 0.0f, 1.0f)) * range;
  c->anchoredPosition.y += wantedTop - (r.y + r.height);
  _velocity = {0.0f, 0.0f};
}

// A press halts a running glide at once, before it is known whether a drag will follow.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _velocity = {0.0f, 0.0f}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* c = content.Get();
  if (!c) return;
  _dragging = true;
  _velocity = {0.0f, 0.0f};
  _dragStartContent = c->anchoredPosition;
  _dragStartPointer = e.pressPosition;
  _prevContentPosition = c->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content.Get();
  if (!_dragging || !c) return;
  // Measured from the press, so the content stays under the finger (the threshold included).
  glm::vec2 wanted = _dragStartContent + (e.position - _dragStartPointer) * UnitsPerPixel();
  // The target is counted from the drag's start, not from the last event. A pointer that went 80
  // units past an end must come back those 80 before the content follows again.
  MoveContent(wanted - c->anchoredPosition);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  // Wheel up (+y) shows what is above: the content moves down.
  MoveContent({-e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
  _velocity = {0.0f, 0.0f};
}

void ScrollRect::Reveal(const UiClipRect& target, const UiClipRect& view) {
  // Content moved up (+y) shows what lies below.
  auto shift = [](float lo, float hi, float viewLo, float viewHi) {
    // For a view from 0 to 200, a target from -30 to 20 shifts by 30 and one from 210 to 250 by
    // -50. A target larger than the view gets its low edge aligned.
    if (hi - lo > viewHi - viewLo || lo < viewLo) return viewLo - lo;
    return hi > viewHi ? viewHi - hi : 0.0f;
  };
  glm::vec2 pixels{shift(target.x0, target.x1, view.x0, view.x1), shift(target.y0, target.y1, view.y0, view.y1)};
  // A target already in view leaves a running glide alone; otherwise the glide is stopped so that
  // it cannot carry the target out again.
  if (pixels == glm::vec2(0.0f)) return;
  StopMovement();
  MoveContent(pixels * UnitsPerPixel());
}

void ScrollRect::OnUpdate(float dt) {
  RectTransform* c = content.Get();
  if (!c || dt <= 0.0f) return;
  if (_dragging) {
    glm::vec2 v = (c->anchoredPosition - _prevContentPosition) / dt;
    // Blending smooths uneven pointer steps: at dt 0.02 the weight is 0.2, so a speed going from 0
    // to 500 reads 100 after one frame. The cap keeps frames over 0.1 s from overshooting. Holding
    // still before release lets the value sink, so little glide follows.
    _velocity = glm::mix(_velocity, v, std::min(1.0f, dt * 10.0f));
    _prevContentPosition = c->anchoredPosition;
    return;
  }
  glm::vec2 clamp = ClampOffset();
  if (clamp != glm::vec2(0.0f)) {
    c->anchoredPosition += clamp;  // the content or viewport changed size
    _velocity = {0.0f, 0.0f};
  }
  // Decay by a factor never reaches zero, so this cut-off ends the glide and with it the requests
  // for frames.
  if (!inertia || glm::length(_velocity) < 1.0f) {
    _velocity = {0.0f, 0.0f};
    return;
  }
  // The power makes the slowdown independent of frame rate: at 0.135, a speed of 300 is about 40
  // after one second however many frames it took.
  _velocity *= std::pow(decelerationRate, dt);
  FrameRequests::Of(GetScene()).RequestFrames();  // gliding
  glm::vec2 before = c->anchoredPosition;
  MoveContent(_velocity * dt);
  glm::vec2 moved = c->anchoredPosition - before;
  // Stopped by an end: the glide is over.
  if (vertical && std::abs(moved.y) + 1e-4f < std::abs(_velocity.y * dt)) _velocity.y = 0.0f;
  // The small tolerance absorbs rounding, which could otherwise look like an end. Each axis stops
  // separately, so the other can glide on.
  if (horizontal && std::abs(moved.x) + 1e-4f < std::abs(_velocity.x * dt)) _velocity.x = 0.0f;
  _prevContentPosition = c->anchoredPosition;
}

}  // namespace tumbo
