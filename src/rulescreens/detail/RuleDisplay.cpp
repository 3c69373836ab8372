#include "rulescreens/detail/RuleDisplay.h"

#include "platform/host/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rules/RuleController.h"
#include "rules/RuleHelper.h"
#include "rulescreens/detail/DiceDisplay.h"
#include "rulescreens/RuleOverviewAdapter.h"
#include "rulescreens/detail/WidgetLookup.h"

namespace tumbo {

void RuleDisplay::OnCreated() {
  _diceDisplay = &RequireDescendant<DiceDisplay>(Object(), "DiceDisplay");
  _titleDisplay = &RequireDescendant<Text>(Object(), "Title");
  _sumDisplay = &RequireDescendant<Text>(Object(), "SumDisplay");
  _deleteButton = &RequireDescendant<Button>(Object(), "DeleteButton");
  _ruleController = &GetScene().RequireComponent<RuleController>(RuleController::kObjectName);
}

void RuleDisplay::OnFirstActive() {
  if (_baseRule) UpdateViews();
}

void RuleDisplay::SetRule(RulePtr baseRule, bool allowDelete) {
  _baseRule = std::move(baseRule);
  _allowDelete = allowDelete;
  if (_titleDisplay) UpdateViews();
}

void RuleDisplay::UpdateViews() {
  if (!_baseRule) return;
  _deleteButton->Object().SetActive(_allowDelete);
  _titleDisplay->text = RuleHelper::TitleLine(*_baseRule);
  if (_baseRule->IsA(RuleClass::CombinationRule)) {
    const auto& combination = AsCombinationRule(*_baseRule)->combination;
    std::vector<int> faces(combination.begin(), combination.end());
    _diceDisplay->SetValue(faces);
    _sumDisplay->text.clear();
  } else if (_baseRule->IsA(RuleClass::BaseSumRule)) {
    _diceDisplay->SetValue({});
    _sumDisplay->text = RuleHelper::TargetLine(*_baseRule).value_or("");
  } else {
    // A rule without a target line (an avoided combination, only ever read from the rule file)
    // shows its title alone. A card is reused (the replace popup's), so the dice and target of
    // the rule shown before are cleared rather than left standing.
    _diceDisplay->SetValue({});
    _sumDisplay->text.clear();
  }
}

void RuleDisplay::OnDeleteButtonClicked() {
  if (!_baseRule) return;
  RulePtr rule = _baseRule;  // the refresh destroys this card
  if (_ruleOverviewAdapter) {
    _ruleOverviewAdapter->DeleteRule(rule);
    return;
  }
  _ruleController->RemoveRule(rule);
}

}  // namespace tumbo
