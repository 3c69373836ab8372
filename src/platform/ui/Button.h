#pragma once
// A control that raises onClick when a press on it is released over it, while it is interactable.

#include "platform/host/Event.h"
#include "platform/ui/Selectable.h"

namespace tumbo {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& e) override;

 protected:
  friend class SceneObject;
  Button() = default;
};

}  // namespace tumbo
