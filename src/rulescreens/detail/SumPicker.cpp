/*
 * Holds a total for n dice between n and 6n and steps it by one. The setters pass the total
 * through ClampToDice and end in UpdateViews, so the text and both buttons follow each change.
 */
#include "rulescreens/detail/SumPicker.h"

#include <string>

#include "platform/host/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rulescreens/detail/WidgetLookup.h"

namespace tumbo {

void SumPicker::OnCreated() {
  _display = ChildComponent<Text>(Object(), "Display");
  _minusButton = ChildComponent<Button>(Object(), "MinusButton");
  _plusButton = ChildComponent<Button>(Object(), "PlusButton");
  _amount = ClampToDice(1, _amountOfDice, 6 * _amountOfDice);
  UpdateViews();
}

void SumPicker::SetAmount(int number) {
  _amount = ClampToDice(number, _amountOfDice, 6 * _amountOfDice);
  UpdateViews();
}

void SumPicker::SetAmountOfDice(int number) {
  // Clamps to the new count's bounds before storing it: a total of 12 stays 12 with 3 dice but
  // drops to 6 with 1.
  _amount = ClampToDice(_amount, number, 6 * number);
  _amountOfDice = number;
  UpdateViews();
}

void SumPicker::OnPlusButtonClicked() {
  if (_amount == 6 * _amountOfDice) return;
  SetAmount(_amount + 1);
}

void SumPicker::OnMinusButtonClicked() {
  if (_amount == _amountOfDice) return;
  SetAmount(_amount - 1);
}

void SumPicker::UpdateViews() {
  if (_display) _display->text = std::to_string(_amount);
  if (_minusButton) _minusButton->SetInteractable(_amount != _amountOfDice);
  if (_plusButton) _plusButton->SetInteractable(_amount != 6 * _amountOfDice);
}

}  // namespace tumbo
