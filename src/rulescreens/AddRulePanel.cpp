#include "rulescreens/AddRulePanel.h"

#include "platform/host/Scene.h"
#include "platform/ui/Text.h"
#include "rules/RuleController.h"
#include "rules/RuleHelper.h"
#include "rules/TriggerHelper.h"
#include "rulescreens/detail/AmountPicker.h"
#include "rulescreens/detail/ResultView.h"
#include "rulescreens/RuleReplacePopup.h"
#include "dialogs/TriggerExplanationPopup.h"
#include "rulescreens/detail/TriggerPicker.h"
#include "rulescreens/detail/WidgetLookup.h"
#include "shell/MessageBar.h"
#include "shell/UIController.h"

namespace tumbo {
namespace {

// The first stored rule for the pair, whether or not rules are switched off.
RulePtr FindSamePair(const RuleController& book, Trigger trigger, int numberOfDice) {
  for (const RulePtr& rule : book.GetRules())
    if (rule->trigger == trigger && rule->numberOfDice == numberOfDice) return rule;
  return nullptr;
}

}  // namespace

void AddRulePanel::OnCreated() {
  Scene& scene = GetScene();
  _amountPicker = Object().GetComponentInChildren<AmountPicker>(true);
  TUMBO_ASSERT(_amountPicker, "the add-rule screen needs an AmountPicker");
  SceneObject* triggerView = Object().FindDescendant("TriggerView");
  TUMBO_ASSERT(triggerView, "the add-rule screen needs a child \"TriggerView\"");
  _triggerPicker = triggerView->GetComponentInChildren<TriggerPicker>(true);
  TUMBO_ASSERT(_triggerPicker, "the add-rule screen's \"TriggerView\" needs a TriggerPicker");
  _ruleController = &scene.RequireComponent<RuleController>(RuleController::kObjectName);
  _uiController = &scene.RequireComponent<UIController>(UIController::kObjectName);
  _resultView = &RequireDescendant<ResultView>(Object(), "ResultView");
  SceneObject* sentence = triggerView->FindDescendant("TriggerDisplay");
  TUMBO_ASSERT(sentence, "the add-rule screen's \"TriggerView\" needs a child \"TriggerDisplay\"");
  _triggerDisplay = sentence->GetComponentInChildren<Text>(true);
  if (!ruleReplacePopup) ruleReplacePopup = scene.FindComponent<RuleReplacePopup>("RuleReplacePopup");
  if (!triggerExplanationPopup)
    triggerExplanationPopup = scene.FindComponent<TriggerExplanationPopup>("TriggerExplanationPopup");
  TUMBO_ASSERT(ruleReplacePopup && triggerExplanationPopup,
               "the add-rule screen needs the \"RuleReplacePopup\" and \"TriggerExplanationPopup\" popups");

  _amountPicker->OnAmountPickerListener.Subscribe(*this, [this](int amount) {
    _resultView->SetAmountOfDice(amount);
    SetTriggerDisplay();
  });
  _triggerPicker->OnTriggerPickerListener.Subscribe(*this, [this](Trigger) { SetTriggerDisplay(); });
  // The picker may have set its first amount before this subscription: the frames still start
  // with it.
  if (_amountPicker->Amount() != 0) _resultView->SetAmountOfDice(_amountPicker->Amount());
}

void AddRulePanel::OnFirstActive() {
  SetTriggerDisplay();
  ruleReplacePopup->Initialize();
  ruleReplacePopup->OnReplaceListener.Subscribe(*this, [this] { ReplaceExisting(); });
  triggerExplanationPopup->Initialize();
}

void AddRulePanel::OnOpening() { _resultView->Refresh(); }

void AddRulePanel::SetTriggerDisplay() {
  if (!_triggerDisplay) return;
  _triggerDisplay->text = "When you roll " + RuleHelper::DiceCount(_amountPicker->Amount()) + " and " +
                          TriggerHelper::GetLongDescription(_triggerPicker->GetActiveTrigger()) + " before you roll";
}

RulePtr AddRulePanel::GetRule() const {
  RulePtr rule = _resultView->GetRule();
  rule->numberOfDice = _amountPicker->Amount();
  rule->trigger = _triggerPicker->GetActiveTrigger();
  return rule;
}

// The look-up for a rule on the same zone and dice count runs whether or not rules are
// switched off: while they are off the rule book answers none to every look-up, and saving
// without asking would leave two rules for one pair, the new one never used.
void AddRulePanel::OnSaveButtonClicked() {
  RulePtr rule = GetRule();
  RulePtr existing = FindSamePair(*_ruleController, rule->trigger, rule->numberOfDice);
  if (existing) {
    ruleReplacePopup->Open(existing);
    return;
  }
  if (!_ruleController->AddRule(rule)) {
    TellNotSaved();  // the input stays for another try; the rule book logged why
    return;
  }
  Exit();
}

void AddRulePanel::TellNotSaved() {
  if (MessageBar* bar = MessageBar::Find(GetScene())) bar->Tell(RuleController::kNotSavedMessage);
}

void AddRulePanel::ReplaceExisting() {
  RulePtr replacer = GetRule();
  RulePtr replacee = FindSamePair(*_ruleController, replacer->trigger, replacer->numberOfDice);
  if (replacee && !_ruleController->ReplaceRule(replacee, replacer)) {
    TellNotSaved();
    return;
  }
  Exit();
}

void AddRulePanel::OnTriggerHelpButtonClicked() { triggerExplanationPopup->Open(false); }

void AddRulePanel::OnExitButtonClicked() { Exit(); }

void AddRulePanel::GoBack() {
  if (ruleReplacePopup->IsOpen() || triggerExplanationPopup->IsOpen()) return;
  Exit();
}

void AddRulePanel::Exit() { _uiController->SwitchPanel(UiScreen::AddRule, UiScreen::RuleOverview, false, nullptr); }

}  // namespace tumbo
