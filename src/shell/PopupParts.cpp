/*
 * Forwards a pointer gesture to another element. The press chooses the target by raycast, and the
 * release and drag calls reuse it without a new raycast, so the gesture stays with one element
 * wherever the pointer moves.
 */
#include "shell/PopupParts.h"

#include "platform/host/Scene.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

void PassOnPointerEvent::OnPointerDown(PointerEventData& e) {
  auto hits = UiSystem::Of(GetScene()).RaycastAll(e.position);
  if (hits.size() < 2) return;  // the last target stays for what follows
  // Index 0 is taken to be this element itself, hence index 1.
  _newTarget = hits[1].object;
  UiEvents::Execute<IPointerDownHandler>(_newTarget.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void PassOnPointerEvent::OnPointerUp(PointerEventData& e) {
  // The target is kept, so a drag end that follows the release still reaches it.
  UiEvents::Execute<IPointerUpHandler>(_newTarget.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
}

void PassOnPointerEvent::OnBeginDrag(PointerEventData& e) {
  UiEvents::Execute<IBeginDragHandler>(_newTarget.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
}

void PassOnPointerEvent::OnDrag(PointerEventData& e) {
  UiEvents::Execute<IDragHandler>(_newTarget.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void PassOnPointerEvent::OnEndDrag(PointerEventData& e) {
  UiEvents::Execute<IEndDragHandler>(_newTarget.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

}  // namespace tumbo
