#pragma once
// Layout helpers for screen builders: say where an element sits in words (a corner, an edge, a
// row) instead of anchor and pivot pairs. Each sets the element's RectTransform once; nothing is
// re-laid out later, so an element placed here may still be moved by tweens. What must follow the
// canvas's size beyond its anchors (columns, rows that fit or wrap) is placed in OnResize.
//
//   Layout::Pin(Element(screen, "ConfigButton"), Layout::Anchor::TopRight, {88, 88}, {32, 32});
//   Layout::Edge(Element(screen, "LeftZone"), Layout::Side::Left, 210, {230, 210});
//   Layout::Row(bar, {&minus, &roll, &plus}, 24, 110);

#include <functional>
#include <initializer_list>

#include <glm/vec2.hpp>

#include "platform/host/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace tumbo::Layout {

/// A point of the parent's rectangle.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
/// A side of the parent's rectangle.
enum class Side { Left, Right, Top, Bottom };

/// Space kept free inside an edge, canvas units.
struct Padding {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  static Padding All(float v) { return {v, v, v, v}; }
};

/// A fixed-size element at `anchor` of its parent, `inset` away from the edges of that anchor
/// (x from the left or right edge, y from the top or bottom edge; ignored along a centred axis,
/// where a positive inset moves right or up instead). Pivot: the element's own matching point.
RectTransform& Pin(SceneObject& o, Anchor anchor, glm::vec2 size, glm::vec2 inset = {0, 0});

/// A band along `side` of its parent, `thickness` deep, spanning the side but for `ends`
/// (along a vertical side: {bottom, top}; along a horizontal side: {left, right}).
RectTransform& Edge(SceneObject& o, Side side, float thickness, glm::vec2 ends = {0, 0});

/// A band across the parent but for `margin` on each side, `height` high, its middle `centreY`
/// above the parent's middle: a fixed-size element centred on a wide canvas that narrows with a
/// narrow one.
RectTransform& Across(SceneObject& o, float height, float centreY = 0.0f, float margin = 0.0f);

/// Fills the parent but for `padding`.
RectTransform& Fill(SceneObject& o, Padding padding = {});

/// Places `items` (already sized) side by side, centred across their parent, `gap` apart, with
/// their centres `centreY` above the parent's bottom edge.
void Row(SceneObject& parent, std::initializer_list<SceneObject*> items, float gap, float centreY);

/// Stacks `items` (already sized) top to bottom from `top` below the parent's top edge, `gap`
/// apart, each centred across the parent.
void Column(SceneObject& parent, std::initializer_list<SceneObject*> items, float gap, float top = 0.0f);

/// Calls `place` with the size of `o` on its first active frame and whenever that size changes
/// (window resize, interface scale); `place` lays out what depends on it. See Reflow.
void OnResize(SceneObject& o, std::function<void(glm::vec2 size)> place);

/// `preferred`, but no more than `available` (a fixed size that gives way on a narrow canvas).
[[nodiscard]] inline float AtMost(float preferred, float available) { return preferred < available ? preferred : available; }

}  // namespace tumbo::Layout
