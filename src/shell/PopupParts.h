#pragma once
// Small pointer plumbing of the popups and their neighbours:
//  - PopupContent: tags the box of a popup (no behaviour);
//  - PreventClickThrough: swallows clicks on its area so nothing beneath (or above it in the
//    hierarchy) hears them;
//  - PassOnPointerEvent: hands the presses, releases and drags on its area to the element
//    directly beneath it (the second hit of a raycast at the press).

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/PointerEvents.h"

namespace tumbo {

class PopupContent final : public Component {
 private:
  friend class SceneObject;
  PopupContent() = default;
};

class PreventClickThrough final : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override {}

 private:
  friend class SceneObject;
  PreventClickThrough() = default;
};

class PassOnPointerEvent final : public Component,
                                 public IPointerDownHandler,
                                 public IPointerUpHandler,
                                 public IBeginDragHandler,
                                 public IDragHandler,
                                 public IEndDragHandler {
 public:
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  /// The element the last press was handed to, or nullptr.
  [[nodiscard]] SceneObject* NewTarget() const { return _newTarget.Get(); }

 private:
  friend class SceneObject;
  PassOnPointerEvent() = default;
  ObjectRef _newTarget;
};

}  // namespace tumbo
