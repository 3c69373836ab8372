#pragma once
// An on/off control: a click flips isOn and raises onValueChanged with the new value; the
// `graphic` (a check mark) is drawn exactly while it is on.

#include "platform/host/Event.h"
#include "platform/ui/Selectable.h"

namespace tumbo {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  ComponentRef<Graphic> graphic;
  Event<bool> onValueChanged;

  [[nodiscard]] bool IsOn() const { return _isOn; }
  /// Sets the value; raises onValueChanged when it changed and `notify` is set.
  void SetIsOn(bool on, bool notify = true);

  void OnFirstActive() override;
  void OnPointerClick(PointerEventData& e) override;

 protected:
  friend class SceneObject;
  Toggle() = default;

 private:
  void UpdateGraphic();
  bool _isOn = false;
};

}  // namespace tumbo
