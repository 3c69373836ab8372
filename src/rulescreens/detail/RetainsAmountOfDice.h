#pragma once
// Widgets that keep their input within what a number of dice can show.

namespace tumbo {

class RetainsAmountOfDice {
 public:
  virtual ~RetainsAmountOfDice() = default;
  /// The dice count chosen on the add-rule screen, 1 to 6.
  virtual void SetAmountOfDice(int amount) = 0;

 protected:
  RetainsAmountOfDice() = default;
};

}  // namespace tumbo
