/*
 * Steps one die face between 1 and 6. Creation, first activation and both buttons go through
 * SetAmountOfDice, which keeps the value, the button states and the picture in agreement.
 */
#include "rulescreens/detail/DiePicker.h"

#include "platform/ui/Button.h"
#include "rulescreens/detail/DieImage.h"
#include "rulescreens/detail/WidgetLookup.h"

namespace tumbo {

void DiePicker::OnCreated() {
  _dieImage = ChildComponent<DieImage>(Object(), "DieImage");
  _minusButton = ChildComponent<Button>(Object(), "MinusButton");
  _plusButton = ChildComponent<Button>(Object(), "PlusButton");
  // Shown at once, not only on first activation: a hidden picker's face is read by GetValues.
  SetAmountOfDice(value);
}

void DiePicker::OnFirstActive() { SetAmountOfDice(value); }

// Here `amount` is a face, not a count. Writing `value` directly would leave the picture and
// buttons on the old face until the next call.
void DiePicker::SetAmountOfDice(int amount) {
  TUMBO_ASSERT(amount >= 1 && amount <= 6, "DiePicker takes a face from 1 to 6, not " + std::to_string(amount));
  value = amount;
  if (_minusButton) _minusButton->SetInteractable(amount != 1);
  if (_plusButton) _plusButton->SetInteractable(amount != 6);
  if (_dieImage) _dieImage->SetValue(amount);
}

void DiePicker::OnPlusButtonClicked() {
  // Stops at 6 rather than wrapping round to 1.
  if (value != 6) SetAmountOfDice(value + 1);
}

void DiePicker::OnMinusButtonClicked() {
  if (value != 1) SetAmountOfDice(value - 1);
}

}  // namespace tumbo
