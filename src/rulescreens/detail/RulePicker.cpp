/*
 * Steps an index around the fixed list of rule kinds, shows the chosen kind's name and tells
 * listeners which way it went. The index moves before the event, so a listener calling
 * GetActiveRule gets the new kind.
 */
#include "rulescreens/detail/RulePicker.h"

#include "platform/ui/Text.h"
#include "rules/RuleHelper.h"
#include "rulescreens/detail/WidgetLookup.h"

namespace tumbo {

void RulePicker::OnCreated() {
  _display = ChildComponent<Text>(Object(), "Display");
  DisplayRule();
}

Rule RulePicker::GetRule(int index) const {
  TUMBO_ASSERT(index >= 0 && index < GetRuleCount(), "RulePicker::GetRule takes 0 to 4, not " + std::to_string(index));
  return _rules[static_cast<std::size_t>(index)];
}

void RulePicker::OnNextButtonClicked() {
  _index = (_index + 1) % GetRuleCount();
  DisplayRule();
  OnRulePickerNextListener.Invoke();
}

void RulePicker::OnPreviousButtonClicked() {
  // Adding the count first keeps the remainder from going negative: from 0, (0 + 5 - 1) % 5 gives
  // 4.
  _index = (_index + GetRuleCount() - 1) % GetRuleCount();
  DisplayRule();
  OnRulePickerPreviousListener.Invoke();
}

void RulePicker::DisplayRule() {
  if (_display) _display->text = RuleHelper::GetDescription(GetActiveRule());
}

}  // namespace tumbo
