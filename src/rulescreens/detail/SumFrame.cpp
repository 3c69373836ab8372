/*
 * Joins a sum rule's explanation text to the picker of its total. The kind and dice count are
 * stored as well as passed on, so either may be set before OnCreated, which then applies both.
 */
#include "rulescreens/detail/SumFrame.h"

#include "platform/ui/Text.h"
#include "rules/RuleHelper.h"
#include "rulescreens/detail/SumPicker.h"
#include "rulescreens/detail/WidgetLookup.h"

namespace tumbo {

void SumFrame::OnCreated() {
  _sumPicker = ChildComponent<SumPicker>(Object(), "SumPicker");
  if (SceneObject* display = Object().FindDescendant("RuleDisplay")) _display = display->GetComponentInChildren<Text>(true);
  UpdateRuleDisplay();
  UpdateSumPicker();
}

void SumFrame::SetRule(Rule rule) {
  _rule = rule;
  // Without a text yet, the stored kind waits for OnCreated.
  if (_display) UpdateRuleDisplay();
}

void SumFrame::SetAmountOfDice(int amount) {
  _amountOfDice = amount;
  if (_sumPicker) UpdateSumPicker();
}

// Reads the picker's current total; 0 means there is no picker.
int SumFrame::getResult() const { return _sumPicker ? _sumPicker->Amount() : 0; }

void SumFrame::UpdateRuleDisplay() {
  if (_display) _display->text = RuleHelper::GetLongDescription(_rule);
}

void SumFrame::UpdateSumPicker() {
  if (!_sumPicker) return;
  // SetAmountOfDice clamps the total to the new bounds, stores the count and updates the views.
  _sumPicker->SetAmountOfDice(_amountOfDice);
}

}  // namespace tumbo
