/*
 * Connects the rolling screen's controls to the dice, trigger and rule controllers. A zone press
 * stores a trigger, and the next roll takes it, looks up the matching rule and passes that to the
 * DiceController. The score is hidden when a roll starts or the dice are changed from this screen,
 * and shown again when the roll ends. The buttons' handlers are bound in BuildMainScreen; the dice
 * events are subscribed in OnCreated.
 */
#include "screens/MainPanel.h"

#include "engine/DiceController.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "rules/RuleController.h"
#include "rules/TriggerController.h"
#include "shell/UIController.h"

namespace tumbo {
namespace {

// Searches all descendants, not just direct children, since the roll button sits inside "MainHud".
// A missing name asserts with that name in the message.
template <class T>
T& FindChild(SceneObject& root, std::string_view name) {
  SceneObject* o = root.FindDescendant(name);
  TUMBO_ASSERT(o, "the rolling screen needs a child named \"" + std::string(name) + "\"");
  return o->RequireComponent<T>();
}

}  // namespace

void MainPanel::OnCreated() {
  Scene& scene = GetScene();
  _uiController = &scene.RequireComponent<UIController>(UIController::kObjectName);
  _diceController = &scene.RequireComponent<DiceController>(DiceController::kObjectName);
  _triggerController = &scene.RequireComponent<TriggerController>(TriggerController::kObjectName);
  _ruleController = &scene.RequireComponent<RuleController>(RuleController::kObjectName);
  _rollButton = &FindChild<Button>(Object(), "RollButton");
  _score = &FindChild<Text>(Object(), "Score");
  _rulesDisabledIndicator = Object().FindDescendant("RulesDisabledIndicator");
  TUMBO_ASSERT(_rulesDisabledIndicator, "the rolling screen needs a child named \"RulesDisabledIndicator\"");

  _diceController->OnRollEndedListener.Subscribe(*this, [this] { OnDiceRollEnded(); });
  _diceController->OnRollStartedListener.Subscribe(*this, [this] { HideScore(); });
  _diceController->OnDiceCountChangedListener.Subscribe(*this, [this](int n) { OnAdaptToDiceCount(n); });
}

void MainPanel::OnFirstActive() {
  _rulesDisabledIndicator->SetActive(_ruleController->RulesDisabled());
  HideScore();
}

// Read again at each opening, because the rules can be switched off on another screen in the
// meantime.
void MainPanel::OnOpening() { _rulesDisabledIndicator->SetActive(_ruleController->RulesDisabled()); }

void MainPanel::OnRollButtonClicked() {
  _rollButton->SetInteractable(false);
  // The trigger must be read before Reset clears it. One press therefore counts for one roll, and
  // a roll without a trigger passes a null rule.
  std::optional<Trigger> trigger = _triggerController->GetActiveTrigger();
  _triggerController->Reset();
  RulePtr rule;
  if (trigger) rule = _ruleController->GetRule(*trigger, _diceController->GetAmountOfDice());
  _diceController->Roll(rule.get());
}

void MainPanel::OnTriggerButtonClicked(const std::string& triggerLike) {
  // A name that matches no trigger leaves the left bottom zone selected.
  Trigger trigger = Trigger::LeftBottom;
  for (Trigger t : kAllTriggers)
    if (TriggerName(t) == triggerLike) trigger = t;
  _triggerController->SetActiveTrigger(trigger);
}

void MainPanel::OnPlusButtonClicked() {
  _diceController->AddDie();
  HideScore();
}

void MainPanel::OnMinusButtonClicked() {
  _diceController->RemoveDie();
  HideScore();
}

void MainPanel::OnReorderButtonClicked() {
  _diceController->Reset();
  HideScore();
}

void MainPanel::OnConfigButtonClicked() {
  _uiController->SwitchPanel(UiScreen::Main, UiScreen::Customization, false, nullptr);
}

void MainPanel::OnSecretButtonClicked() {
  _uiController->SwitchPanel(UiScreen::Main, UiScreen::RuleOverview, false, nullptr);
}

void MainPanel::HideScore() { _score->Object().SetActive(false); }

void MainPanel::ShowScore() {
  _score->text = std::to_string(_diceController->GetScore());
  _score->Object().SetActive(true);
}

// With no dice left there is nothing to roll, so the button stays off until the count is above
// zero.
void MainPanel::OnAdaptToDiceCount(int diceCount) { _rollButton->SetInteractable(diceCount > 0); }

void MainPanel::OnDiceRollEnded() {
  // A die tapped out of play during the roll may have left none in play.
  _rollButton->SetInteractable(_diceController->GetAmountOfDice() > 0);
  ShowScore();
}

}  // namespace tumbo
