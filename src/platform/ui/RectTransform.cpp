/*
 * Works out rectangles and matrices on demand from anchors, pivot and offsets; no result is
 * cached, so a changed field shows in the next call. GetRect, LocalPosition and CanvasMatrix climb
 * through ParentRect to the canvas root, which takes its size from the Canvas instead of its
 * anchors. The setters work backwards: they add the gap between the wanted and the current result
 * to sizeDelta or anchoredPosition.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/host/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace tumbo {

void RectTransform::Stretch() {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  sizeDelta = {0.0f, 0.0f};
  anchoredPosition = {0.0f, 0.0f};
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 pivotPoint, glm::vec2 position, glm::vec2 size) {
  anchorMin = anchor;
  anchorMax = anchor;
  pivot = pivotPoint;
  anchoredPosition = position;
  sizeDelta = size;
}

RectTransform* RectTransform::ParentRect() const {
  if (_rootOf) return nullptr;
  SceneObject* parent = Object().Parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
  for (const SceneObject* o = &Object(); o; o = o->Parent()) {
    if (auto* rt = o->GetComponent<RectTransform>(); rt && rt->_rootOf) return rt->_rootOf;
  }
  return nullptr;
}

// With anchors 0 and 1 across, a parent 200 wide and a sizeDelta of -20, the width is 180; a pivot
// of 0.5 puts the left edge at -90.
UiRect RectTransform::RectIn(const UiRect& parent) const {
  glm::vec2 size = (anchorMax - anchorMin) * parent.Size() + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// In a parent running from -100 to 100, anchors 0.25 and 0.75 give corners -50 and 50; a pivot of
// 0.5 lands at 0 before anchoredPosition is added.
glm::vec2 RectTransform::LocalPositionIn(const UiRect& parent) const {
  glm::vec2 lo = parent.Min() + anchorMin * parent.Size();
  glm::vec2 hi = parent.Min() + anchorMax * parent.Size();
  return lo + (hi - lo) * pivot + anchoredPosition;
}

UiRect RectTransform::GetRect() const {
  if (_rootOf) {
    glm::vec2 size = _rootOf->Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  RectTransform* parent = ParentRect();
  if (!parent) return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
  return RectIn(parent->GetRect());
}

glm::vec2 RectTransform::LocalPosition() const {
  if (_rootOf) return _rootOf->Size() * pivot;
  RectTransform* parent = ParentRect();
  if (!parent) return anchoredPosition;
  return LocalPositionIn(parent->GetRect());
}

void RectTransform::SetLocalPosition(glm::vec2 position) { anchoredPosition += position - LocalPosition(); }

// The size grows one for one with sizeDelta whatever the anchors, so adding the difference is
// exact. The pivot stays where it is, since its position does not depend on sizeDelta.
void RectTransform::SetSize(glm::vec2 size) { sizeDelta += size - Size(); }
void RectTransform::SetWidth(float width) { SetSize({width, Size().y}); }
void RectTransform::SetHeight(float height) { SetSize({Size().x, height}); }

glm::mat4 RectTransform::LocalMatrix(const UiRect& parentRect) const {
  glm::vec2 p = _rootOf ? _rootOf->Size() * pivot : LocalPositionIn(parentRect);
  const Transform& t = transform();
  // Scale applies first, then rotation, then the move; both turn about the pivot because it is the
  // origin of own space.
  return glm::translate(glm::mat4(1.0f), glm::vec3(p, 0.0f)) * glm::mat4_cast(t.LocalRotation()) *
         glm::scale(glm::mat4(1.0f), t.LocalScale());
}

glm::mat4 RectTransform::CanvasMatrix() const {
  if (_rootOf) return LocalMatrix({});
  RectTransform* parent = ParentRect();
  if (!parent) return LocalMatrix({0.0f, 0.0f, 0.0f, 0.0f});
  return parent->CanvasMatrix() * LocalMatrix(parent->GetRect());
}

UiRect RectTransform::CanvasBounds() const {
  UiRect r = GetRect();
  glm::mat4 m = CanvasMatrix();
  // Starts inside out so that the first corner sets both bounds. All four corners are needed, as
  // rotation can make any of them the outermost.
  glm::vec2 lo{INFINITY}, hi{-INFINITY};
  for (glm::vec2 c : {r.Min(), glm::vec2(r.x + r.width, r.y), r.Max(), glm::vec2(r.x, r.y + r.height)}) {
    glm::vec2 p = glm::vec2(m * glm::vec4(c, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::optional<glm::vec2> RectTransform::CanvasToLocal(glm::vec2 canvasPoint) const {
  glm::mat4 m = CanvasMatrix();
  // Only the 2-D part matters: x and y axes and the translation.
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  // A scale of 0 on x or y flattens the element to a line or point, which has no inverse.
  if (std::abs(det) < 1e-12f) return std::nullopt;
  glm::vec2 q = canvasPoint - glm::vec2(m[3][0], m[3][1]);
  return glm::vec2((d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det);
}

}  // namespace tumbo
