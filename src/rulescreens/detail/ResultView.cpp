/*
 * Makes one page per rule kind, lets the slider show them one at a time, and turns the page on
 * show into a new rule record. The picker leads: an arrow changes the picker's index, then its
 * event steps the slider, which asks GetFrame for the page at its own new index. The two indices
 * agree because both start at 0 and wrap over the same count. GetRule goes by the picker's kind,
 * so it need not wait for a running slide.
 */
#include "rulescreens/detail/ResultView.h"

#include <string>

#include "platform/ui/RectTransform.h"
#include "rules/RuleHelper.h"
#include "rulescreens/detail/CombinationFrame.h"
#include "rulescreens/detail/RulePicker.h"
#include "rulescreens/detail/SumFrame.h"
#include "rulescreens/detail/WidgetLookup.h"

namespace tumbo {

void ResultView::OnCreated() {
  _slider = &RequireDescendant<Slider>(Object(), "Slider");
  _rulePicker = &RequireDescendant<RulePicker>(Object(), "RulePicker");
  TUMBO_ASSERT(combinationFrameTemplate && sumFrameTemplate, "ResultView needs both frame templates set");
  Scene& scene = GetScene();

  SceneObject& combinationObject = scene.Instantiate(combinationFrameTemplate, "CombinationFrame", &Object());
  combinationObject.SetActive(false);
  auto* combination = &combinationObject.RequireComponent<CombinationFrame>();
  _frameDict[Rule::Combination] = &combinationObject.RequireComponent<RectTransform>();
  // Runs at each GetRule call, so it reads the faces as they stand then, not as they were at
  // creation.
  _ruleGetters[Rule::Combination] = [combination] {
    RulePtr rule = MakeRule(RuleClass::CombinationRule);
    auto& record = static_cast<CombinationRule&>(*rule);
    for (int face : combination->getResult()) record.combination.push_back(face);
    return rule;
  };
  _amountOfDiceListeners.push_back(combination);

  for (Rule kind : {Rule::Sum, Rule::SumAvoid, Rule::SumGreater, Rule::SumLess}) {
    SceneObject& frameObject = scene.Instantiate(sumFrameTemplate, std::string(RuleName(kind)) + "Frame", &Object());
    frameObject.SetActive(false);
    auto* frame = &frameObject.RequireComponent<SumFrame>();
    frame->SetRule(kind);
    _amountOfDiceListeners.push_back(frame);
    _frameDict[kind] = &frameObject.RequireComponent<RectTransform>();
    _ruleGetters[kind] = [frame, kind] {
      RulePtr rule = MakeRule(RuleHelper::GetRuleType(kind));
      // GetRuleType must give a class derived from BaseSumRule for all four kinds, or this cast is
      // invalid.
      static_cast<BaseSumRule&>(*rule).sum = frame->getResult();
      return rule;
    };
  }

  _rulePicker->OnRulePickerNextListener.Subscribe(*this, [this] { _slider->ToNext(); });
  _rulePicker->OnRulePickerPreviousListener.Subscribe(*this, [this] { _slider->ToPrevious(); });
  _slider->SetContentProvider(this);
}

RectTransform* ResultView::GetFrame(int index) { return _frameDict.at(_rulePicker->GetRule(index)); }

int ResultView::GetFrameCount() { return RulePicker::GetRuleCount(); }

void ResultView::Refresh() { _slider->Refresh(); }

void ResultView::SetAmountOfDice(int amount) {
  for (RetainsAmountOfDice* listener : _amountOfDiceListeners) listener->SetAmountOfDice(amount);
}

RulePtr ResultView::GetRule() const {
  const Rule key = _rulePicker->GetActiveRule();
  RulePtr rule = _ruleGetters.at(key)();
  // The getters fill in only the target, so the kind is set here for all five.
  rule->rule = key;
  return rule;
}

}  // namespace tumbo
