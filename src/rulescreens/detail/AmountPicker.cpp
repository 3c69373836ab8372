/*
 * Keeps one number and sends every change through SetAmount, which stores and shows it, updates
 * both buttons and raises the event last, so a listener already reads the new Amount().
 */
#include "rulescreens/detail/AmountPicker.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rulescreens/detail/WidgetLookup.h"

namespace tumbo {

void AmountPicker::OnCreated() {
  _display = ChildComponent<Text>(Object(), "Display");
  _minusButton = ChildComponent<Button>(Object(), "MinusButton");
  _plusButton = ChildComponent<Button>(Object(), "PlusButton");
  Log::Info("awake, amount set 1");
  // Lifts the amount from its initial 0 into the valid range and raises the event once with 1.
  SetAmount(1);
}

void AmountPicker::SetAmount(int v) {
  TUMBO_ASSERT(v >= 1 && v <= 6, "AmountPicker takes 1 to 6 dice, not " + std::to_string(v));
  _amount = v;
  DisplayAmount();
  if (_minusButton) _minusButton->SetInteractable(v != 1);
  if (_plusButton) _plusButton->SetInteractable(v != 6);
  OnAmountPickerListener.Invoke(v);
}

void AmountPicker::OnPlusButtonClicked() {
  Log::Info("plusbutton clicked");
  // Checked apart from the button's state, so a call at 6 does nothing instead of reaching the
  // assert with 7.
  if (_amount != 6) SetAmount(_amount + 1);
}

void AmountPicker::OnMinusButtonClicked() {
  Log::Info("minusbutton clicked");
  if (_amount != 1) SetAmount(_amount - 1);
}

void AmountPicker::DisplayAmount() {
  if (_display) _display->text = std::to_string(_amount);
}

}  // namespace tumbo
