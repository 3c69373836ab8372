/*
 * Translates placements such as corner, edge, row or column into anchors, pivot, size and offset
 * on an element's RectTransform. The single-element helpers return that transform for further
 * adjustment, while the row and column read sizes the items already have and walk a cursor along
 * them. Offsets are y up, so moving down from a top edge is negative. An object without a
 * RectTransform trips an assert.
 */
#include "platform/ui/Layout.h"

#include "platform/host/Assert.h"
#include "platform/ui/Reflow.h"

namespace tumbo::Layout {
namespace {

// The anchor's point as fractions of the parent, and which way "inward" is on each axis
// (0 for a centred axis).
struct Point {
  glm::vec2 at;
  glm::vec2 inward;
};

Point Where(Anchor a) {
  switch (a) {
    case Anchor::TopLeft: return {{0, 1}, {1, -1}};
    case Anchor::Top: return {{0.5f, 1}, {0, -1}};
    case Anchor::TopRight: return {{1, 1}, {-1, -1}};
    case Anchor::Left: return {{0, 0.5f}, {1, 0}};
    case Anchor::Center: return {{0.5f, 0.5f}, {0, 0}};
    case Anchor::Right: return {{1, 0.5f}, {-1, 0}};
    case Anchor::BottomLeft: return {{0, 0}, {1, 1}};
    case Anchor::Bottom: return {{0.5f, 0}, {0, 1}};
    case Anchor::BottomRight: return {{1, 0}, {-1, 1}};
  }
  return {{0.5f, 0.5f}, {0, 0}};
}

RectTransform& RectOf(SceneObject& o) {
  auto* rt = o.GetComponent<RectTransform>();
  TUMBO_ASSERT(rt, "Layout: '" + o.Name() + "' is not an interface element (add a RectTransform first)");
  return *rt;
}

}  // namespace

RectTransform& Pin(SceneObject& o, Anchor anchor, glm::vec2 size, glm::vec2 inset) {
  Point p = Where(anchor);
  // Inward signs turn the inset into an offset: {32, 32} gives {-32, -32} at TopRight, while {10,
  // 20} at Top gives {10, -20}, since a centred axis takes the value unchanged.
  glm::vec2 offset{p.inward.x != 0 ? p.inward.x * inset.x : inset.x, p.inward.y != 0 ? p.inward.y * inset.y : inset.y};
  RectTransform& rt = RectOf(o);
  rt.Place(p.at, p.at, offset, size);
  return rt;
}

RectTransform& Edge(SceneObject& o, Side side, float thickness, glm::vec2 ends) {
  RectTransform& rt = RectOf(o);
  switch (side) {
    case Side::Left:
    case Side::Right: {
      float x = side == Side::Left ? 0.0f : 1.0f;
      rt.SetAnchors({x, 0}, {x, 1});
      rt.pivot = {x, 0};
      // Along the stretched axis the size is relative to the parent: ends {230, 210} in a parent
      // 1080 high leave 640. With the pivot at the lower end, the position is just the bottom gap.
      rt.sizeDelta = {thickness, -(ends.x + ends.y)};
      rt.anchoredPosition = {0, ends.x};
      break;
    }
    case Side::Bottom:
    case Side::Top: {
      float y = side == Side::Bottom ? 0.0f : 1.0f;
      rt.SetAnchors({0, y}, {1, y});
      rt.pivot = {0, y};
      rt.sizeDelta = {-(ends.x + ends.y), thickness};
      rt.anchoredPosition = {ends.x, 0};
      break;
    }
  }
  return rt;
}

RectTransform& Across(SceneObject& o, float height, float centreY, float margin) {
  RectTransform& rt = RectOf(o);
  rt.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
  rt.pivot = {0.5f, 0.5f};
  rt.sizeDelta = {-2.0f * margin, height};
  rt.anchoredPosition = {0.0f, centreY};
  return rt;
}

RectTransform& Fill(SceneObject& o, Padding padding) {
  RectTransform& rt = RectOf(o);
  rt.Stretch();
  rt.pivot = {0.5f, 0.5f};
  rt.sizeDelta = {-(padding.left + padding.right), -(padding.top + padding.bottom)};
  // The pivot is central, so uneven padding shifts the centre by half the difference: left 40 and
  // right 10 narrow the element by 50 and move it 15 to the right.
  rt.anchoredPosition = {(padding.left - padding.right) * 0.5f, (padding.bottom - padding.top) * 0.5f};
  return rt;
}

void Row(SceneObject& parent, std::initializer_list<SceneObject*> items, float gap, float centreY) {
  // The size is unsigned, so an empty list must not reach the subtraction.
  float width = gap * static_cast<float>(items.size() > 0 ? items.size() - 1 : 0);
  for (SceneObject* item : items) width += RectOf(*item).sizeDelta.x;
  float x = -width * 0.5f;
  for (SceneObject* item : items) {
    TUMBO_ASSERT(item->Parent() == &parent, "Layout::Row: '" + item->Name() + "' is not a child of '" + parent.Name() + "'");
    RectTransform& rt = RectOf(*item);
    float w = rt.sizeDelta.x;
    // Items 100 and 60 wide with gap 20 span 180: x starts at -90 and the centres land at -40 and
    // 60.
    rt.Place({0.5f, 0.0f}, {0.5f, 0.5f}, {x + w * 0.5f, centreY}, rt.sizeDelta);
    x += w + gap;
  }
}

void Column(SceneObject& parent, std::initializer_list<SceneObject*> items, float gap, float top) {
  float y = -top;
  for (SceneObject* item : items) {
    TUMBO_ASSERT(item->Parent() == &parent,
                 "Layout::Column: '" + item->Name() + "' is not a child of '" + parent.Name() + "'");
    RectTransform& rt = RectOf(*item);
    rt.Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, rt.sizeDelta);
    y -= rt.sizeDelta.y + gap;
  }
}

void OnResize(SceneObject& o, std::function<void(glm::vec2 size)> place) {
  // Called for its assert alone, before a Reflow is attached.
  RectOf(o);
  o.AddComponent<Reflow>().onSize = std::move(place);
}

}  // namespace tumbo::Layout
