#pragma once
// A control that fires once a press has been held on it for holdSeconds. The time held is counted
// each frame while the control is interactable, starting with the frame after the press; when it
// reaches the hold time onLongPress fires once and the press is used up (holding on does not
// repeat it). A release before that resets the count and fires nothing. A long press is a pointer
// gesture only: the keyboard focus never lands on one.

#include "platform/host/Event.h"
#include "platform/ui/Selectable.h"

namespace tumbo {

class LongPressButton : public Selectable {
 public:
  /// Seconds to hold; Settings::Current().longPressSeconds when the control is created.
  float holdSeconds = 0.5f;
  Event<> onLongPress;

  [[nodiscard]] float HeldSeconds() const { return _held; }
  [[nodiscard]] bool IsHolding() const { return _holding; }
  /// True from the moment onLongPress fired until the next press begins (so the release of a
  /// long press can still tell it was one).
  [[nodiscard]] bool FiredThisPress() const { return _fired; }

  void OnCreated() override;
  void OnUpdate(float dt) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  friend class SceneObject;
  LongPressButton() = default;

 private:
  bool _holding = false;
  bool _fired = false;
  float _held = 0.0f;
  std::uint64_t _pressFrame = 0;
};

}  // namespace tumbo
