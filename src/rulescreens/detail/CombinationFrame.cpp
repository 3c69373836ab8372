/*
 * Stores the page's dice count and passes it to the DicePicker as its maximum; the chosen faces
 * stay in the picker and are read from it on demand.
 */
#include "rulescreens/detail/CombinationFrame.h"

#include "platform/ui/Text.h"
#include "rules/RuleHelper.h"
#include "rulescreens/detail/DicePicker.h"
#include "rulescreens/detail/WidgetLookup.h"

namespace tumbo {

void CombinationFrame::OnCreated() {
  _dicePicker = ChildComponent<DicePicker>(Object(), "DicePicker");
  if (SceneObject* display = Object().FindDescendant("RuleDisplay")) _display = display->GetComponentInChildren<Text>(true);
  if (_display) _display->text = RuleHelper::GetLongDescription(Rule::Combination);
  // A count set before creation was only stored, as no picker was known yet; this hands it on.
  UpdateDicePicker();
}

void CombinationFrame::SetAmountOfDice(int amount) {
  _amountOfDice = amount;
  if (_dicePicker) UpdateDicePicker();
}

// Without a picker the result is empty.
std::vector<int> CombinationFrame::getResult() const { return _dicePicker ? _dicePicker->GetValues() : std::vector<int>{}; }

void CombinationFrame::UpdateDicePicker() {
  if (_dicePicker) _dicePicker->SetMaxAmountOfDice(_amountOfDice);
}

}  // namespace tumbo
