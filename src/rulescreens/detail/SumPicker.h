#pragma once
// The stepper of a target total, always within what the dice can show: n to 6n for n dice.
// Children: "Display" (text), "MinusButton", "PlusButton".

#include "platform/host/Component.h"
#include "rulescreens/detail/RetainsAmountOfDice.h"

namespace tumbo {

class Button;
class Text;

class SumPicker final : public Component, public RetainsAmountOfDice {
 public:
  [[nodiscard]] int Amount() const { return _amount; }
  /// Clamps to n..6n.
  void SetAmount(int number);
  /// Pulls the total into the new bounds.
  void SetAmountOfDice(int number) override;
  void OnPlusButtonClicked();
  void OnMinusButtonClicked();
  /// The total in decimal; minus off at n, plus off at 6n.
  void UpdateViews();

  void OnCreated() override;

 private:
  friend class SceneObject;
  SumPicker() = default;
  Text* _display = nullptr;
  int _amount = 0;
  int _amountOfDice = 0;
  Button* _minusButton = nullptr;
  Button* _plusButton = nullptr;
};

/// clamp(x, lo, hi) = min(hi, max(x, lo)): hi wins when lo exceeds it.
[[nodiscard]] constexpr int ClampToDice(int x, int lo, int hi) { return x < lo ? (lo < hi ? lo : hi) : (x < hi ? x : hi); }

}  // namespace tumbo
