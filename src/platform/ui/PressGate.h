#pragma once
// Keeps presses off a part of the interface for a while, without changing how it looks: a
// screen that is sliding, a popup that is closing, a list whose cards are moving. While a gate
// is shut, a press that lands on its object or anything below it is swallowed (nothing gets it,
// nothing beneath it either, the 3-D scene included), and a press that began earlier gives no
// click when it is released there. Its one owner shuts and opens it; the toolkit
// (UiSystem) enforces it for every control, so no control guards itself.

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

class PressGate final : public Component {
 public:
  void Shut() { _shut = true; }
  void Open() { _shut = false; }
  [[nodiscard]] bool IsShut() const { return _shut; }

  /// Whether `object` lies under a shut gate (on itself or any parent).
  [[nodiscard]] static bool HoldsOff(const SceneObject* object);
  /// The gate on `object`, added on first use.
  static PressGate& On(SceneObject& object);

 private:
  friend class SceneObject;
  PressGate() = default;
  bool _shut = false;
};

}  // namespace tumbo
