#pragma once
// Pointer events of the interface. The UiSystem turns mouse and touch input into these and sends
// each to the topmost element under the pointer, or the nearest ancestor of it that handles that
// kind of event (a label inside a button lets the button take the press). Components handle a
// kind by also deriving from its handler interface; only active and enabled components receive
// events.
//
// Sequence for one pointer: enter (hover) -> down -> [initialize-potential-drag] -> moves ->
// begin drag (once it moved dragThreshold pixels, to the drag handler found at the press) ->
// drag ... -> up (to the object that took the press) -> click (when released over that same
// object and no drag took the press over) -> end drag -> exit.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>

#include "platform/host/SceneObject.h"

namespace tumbo {

struct PointerEventData {
  /// -1 for the mouse, the finger id for touches.
  int pointerId = -1;
  /// Pixels from the bottom-left corner of the screen.
  glm::vec2 position{0.0f};
  /// Movement since the last event of this pointer, pixels.
  glm::vec2 delta{0.0f};
  glm::vec2 pressPosition{0.0f};
  /// Wheel movement (scroll events), notches: +y scrolls the content up.
  glm::vec2 scrollDelta{0.0f};
  /// Topmost element under the pointer at this event.
  ObjectRef currentRaycast;
  /// The object that took the pointer down (a down or click handler), if any.
  ObjectRef pointerPress;
  /// The element that was hit at the press, handler or not.
  ObjectRef rawPointerPress;
  /// The drag handler found at the press.
  ObjectRef pointerDrag;
  bool eligibleForClick = false;
  bool dragging = false;
  bool pressed = false;
  /// The press landed under a shut PressGate: it reached nothing.
  bool swallowed = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};

/// A control that the arrow keys change while the keyboard focus is on it or on a control inside
/// it (a stepper's buttons, a colour wheel). `step` is (+1 right, -1 left) or (+1 up, -1 down).
/// Return false to let the arrow move the focus on instead.
class IAdjustHandler {
 public:
  virtual ~IAdjustHandler() = default;
  virtual bool OnAdjust(glm::ivec2 step) = 0;
  /// Whether the object itself takes the focus (a graphic that is no Selectable, such as the
  /// colour wheel); controls inside it take it anyway.
  [[nodiscard]] virtual bool TakesFocus() const { return false; }
};

/// Sending events to objects directly (forwarding, tests).
namespace UiEvents {

/// `start` or its nearest ancestor with an active, enabled component implementing H.
template <class H>
SceneObject* GetEventHandler(SceneObject* start) {
  for (SceneObject* o = start; o; o = o->Parent()) {
    if (o->IsDestroyPending()) continue;
    for (auto& c : o->Components())
      if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return o;
  }
  return nullptr;
}

/// Calls `f(handler)` on every active, enabled H of `target` itself; false when there was none.
template <class H, class F>
bool Execute(SceneObject* target, F&& f) {
  if (!target || target->IsDestroyPending()) return false;
  std::vector<H*> handlers;
  for (auto& c : target->Components())
    if (auto* h = dynamic_cast<H*>(c.get()); h && c->IsActiveAndEnabled()) handlers.push_back(h);
  for (H* h : handlers) f(*h);
  return !handlers.empty();
}

/// Execute on the nearest handler from `start` upwards; returns that object or nullptr.
template <class H, class F>
SceneObject* ExecuteHierarchy(SceneObject* start, F&& f) {
  SceneObject* handler = GetEventHandler<H>(start);
  if (handler) Execute<H>(handler, f);
  return handler;
}

}  // namespace UiEvents

}  // namespace tumbo
