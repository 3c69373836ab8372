#pragma once
// What the dice table hands its six dice to: the dice-materials owner on the scene object
// "DiceCustomizationController" implements this (next to Component), and gives each die's twin
// the material of the die's index.

#include <vector>

namespace tumbo {

class PhysicsDie;

class DiceLookTarget {
 public:
  virtual ~DiceLookTarget() = default;
  /// All six dice in creation order; called once, when the table has made them. The dice
  /// outlive the call (they live as long as the table).
  virtual void SetDice(const std::vector<PhysicsDie*>& dice) = 0;
};

}  // namespace tumbo
