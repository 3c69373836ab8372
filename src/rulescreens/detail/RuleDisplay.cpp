#include "rulescreens/detail/RuleDisplay.h"

#include "platform/host/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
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
  if (SceneObject* mark = Object().FindDescendant("AvoidedMark")) _avoidedMark = &mark->RequireComponent<RectTransform>();
  _ruleController = &GetScene().RequireComponent<RuleController>(RuleController::kObjectName);
}

void RuleDisplay::OnFirstActive() { UpdateViews(); }

void RuleDisplay::SetRule(RulePtr baseRule, bool allowDelete) {
  _baseRule = std::move(baseRule);
  _allowDelete = allowDelete;
  if (_titleDisplay) UpdateViews();
}

void RuleDisplay::UpdateViews() {
  // No rule yet (a popup opened before it was given one) offers nothing to delete either.
  _deleteButton->Object().SetActive(_allowDelete && _baseRule);
  if (!_baseRule) return;
  _titleDisplay->text = RuleHelper::TitleLine(*_baseRule);
  const BaseCombinationRule* combination = AsCombinationRule(*_baseRule);
  const bool avoided = combination && _baseRule->IsA(RuleClass::CombinationAvoidRule);
  if (combination) {
    // An avoided combination (only ever read from the rule file) shows the faces it avoids,
    // after the avoided sign.
    std::vector<int> faces(combination->combination.begin(), combination->combination.end());
    _diceDisplay->SetValue(faces);
    _sumDisplay->text.clear();
  } else if (_baseRule->IsA(RuleClass::BaseSumRule)) {
    _diceDisplay->SetValue({});
    _sumDisplay->text = RuleHelper::TargetLine(*_baseRule).value_or("");
  } else {
    // A card is reused (the replace popup's), so what the rule before showed is cleared.
    _diceDisplay->SetValue({});
    _sumDisplay->text.clear();
  }
  if (_avoidedMark) {
    const std::size_t shown = avoided ? combination->combination.size() : 0;
    _avoidedMark->Object().SetActive(shown > 0);
    // Just left of the centred row of faces, a face's width from its first one.
    const float side = _diceDisplay->Object().RequireComponent<RectTransform>().sizeDelta.y;
    _avoidedMark->anchoredPosition.x = -(static_cast<float>(shown) * 0.5f + 0.5f) * side - 6.0f;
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
