#pragma once
// Lets the user tap a die to take it out of play, or back in.
//
// The pointer routing (a camera ray through the press, hitting the die's collider) calls
// OnMouseDown when a press begins on the collider and OnMouseUp when that press is released,
// wherever the pointer then is.

#include <array>
#include <string_view>

#include "platform/host/Component.h"

namespace tumbo {

class DiceController;
class PhysicsDie;

class DiceDisabler final : public Component {
 public:
  /// The two upper trigger zones lie over the rolling area and must not shield the dice.
  static constexpr std::array<std::string_view, 2> kUiExceptions = {"LeftTopTrigger", "RightTopTrigger"};

  /// A press began on this die's collider.
  void OnMouseDown();
  /// The press that began on the collider ends without a tap (it became a long press on a zone).
  void OnMouseCancel() { _pressed = false; }
  /// The press that began on the collider was released: toggles the die through the dice table
  /// unless the pointer is over an interface element other than the two upper trigger zones.
  void OnMouseUp();

  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceDisabler() = default;

  PhysicsDie* _die = nullptr;
  DiceController* _diceController = nullptr;
  bool _pressed = false;
};

}  // namespace tumbo
