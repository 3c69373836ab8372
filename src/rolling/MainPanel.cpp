/*
 * Connects the controls of the rolling screen to the dice, trigger and rule controllers. OnCreated
 * has to run first: it fills the pointers the handlers use unchecked, then subscribes to the dice
 * and key events. Button handlers pass the request to a controller, and the listeners bring the
 * score and the buttons into line when the dice report a change. A roll takes the latched trigger,
 * turns it into a rule and starts the dice; its end shows the total and then runs the prompts.
 */
#include "rolling/MainPanel.h"

#include "engine/DiceController.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "rules/RuleController.h"
#include "rules/TriggerController.h"
#include "shell/UIController.h"

namespace tumbo {
namespace {

template <class T>
T& FindChild(SceneObject& root, std::string_view name) {
  SceneObject* o = root.FindDescendant(name);
  // Checked before the pointer is used, so that a missing child is reported by its name.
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
  _plusButton = &FindChild<Button>(Object(), "PlusButton");
  _minusButton = &FindChild<Button>(Object(), "MinusButton");
  _score = &FindChild<Text>(Object(), "Score");
  _rulesDisabledIndicator = Object().FindDescendant("RulesDisabledIndicator");
  TUMBO_ASSERT(_rulesDisabledIndicator, "the rolling screen needs a child named \"RulesDisabledIndicator\"");

  // The subscriptions come after the lookups, so a callback cannot meet a pointer that is still
  // null.
  _diceController->OnRollEndedListener.Subscribe(*this, [this] { OnDiceRollEnded(); });
  _diceController->OnRollStartedListener.Subscribe(*this, [this] { HideScore(); });
  _diceController->OnDiceCountChangedListener.Subscribe(*this, [this](int n) { OnAdaptToDiceCount(n); });
  // Whoever changed the dice (plus, minus, reorder, a randomize, the tour), the faces of the last
  // roll no longer lie on top: the total goes until the next roll ends.
  _diceController->OnDiceLaidOutListener.Subscribe(*this, [this] { HideScore(); });
  UiSystem::Of(scene).OnKeyPressedListener.Subscribe(*this, [this](Key key) { OnKeyPressed(key); });
  SetUpPopups();
}

void MainPanel::OnFirstActive() {
  _rulesDisabledIndicator->SetActive(_ruleController->RulesDisabled());
  HideScore();
  UpdateControls();
  RunStartupPrompts();
}

// Read afresh at each opening, because OnCreated subscribes to no event for a change of the rules.
void MainPanel::OnOpening() { _rulesDisabledIndicator->SetActive(_ruleController->RulesDisabled()); }

void MainPanel::OnRollButtonClicked() {
  // Returns before the trigger is touched, so a press that starts no roll leaves the latch for the
  // next one.
  if (_diceController->IsRolling() || _diceController->GetAmountOfDice() == 0) return;
  _rollButton->SetInteractable(false);
  // Taken before Reset empties the latch; a trigger thus counts for one roll. Without one the rule
  // stays empty and Roll receives null.
  std::optional<Trigger> trigger = _triggerController->GetActiveTrigger();
  _triggerController->Reset();
  RulePtr rule;
  if (trigger) rule = _ruleController->GetRule(*trigger, _diceController->GetAmountOfDice());
  _diceController->Roll(rule.get());
  // Sets the roll button by the actual state, so it comes back if no roll is playing after the
  // call.
  UpdateControls();
}

void MainPanel::OnTriggerButtonClicked(const std::string& triggerLike) {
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

// The active flag of the score object doubles as the record of whether a total is on show;
// OnAdaptToDiceCount reads it.
void MainPanel::HideScore() { _score->Object().SetActive(false); }

void MainPanel::ShowScore() {
  _score->text = std::to_string(_diceController->GetScore());
  _score->Object().SetActive(true);
}

void MainPanel::OnAdaptToDiceCount(int diceCount) {
  UpdateControls();
  // A hidden total stays hidden. The start of a roll hides it, and a die leaving play before the
  // end must not bring up a number early.
  if (!_score->Object().ActiveSelf()) return;
  if (diceCount > 0) {
    ShowScore();
  } else {
    HideScore();
  }
}

void MainPanel::OnDiceRollEnded() {
  UpdateControls();
  if (_diceController->GetAmountOfDice() > 0) {
    ShowScore();
  } else {
    HideScore();  // every die was tapped out of play during the roll
  }
  // Comes last, so the score and the buttons are already up to date if a prompt opens.
  RunAfterRollPrompts();
}

void MainPanel::UpdateControls() {
  const int inPlay = _diceController->GetAmountOfDice();
  // Disabled dice still take up room on the table. With 4 in play and 2 disabled the count is 6:
  // rolling is allowed, but plus is off at the limit of six. With none in play and 1 disabled,
  // both roll and minus are off.
  const auto onTable = static_cast<int>(inPlay + _diceController->DisabledDice().size());
  _rollButton->SetInteractable(inPlay > 0 && !_diceController->IsRolling());
  _plusButton->SetInteractable(onTable < DiceController::kMaxDice);
  _minusButton->SetInteractable(onTable > 1);
}

void MainPanel::OnKeyPressed(Key key) {
  if (!Object().ActiveInHierarchy() || _uiController->CurrentScreen() != UiScreen::Main) return;
  if (_uiController->IsSliding()) return;  // as for presses: the screen acts once it is in place
  if (_uiController->ModalPopup()) return;  // a popup over the screen takes the keyboard too
  auto press = [](Button& button, void (MainPanel::*handler)(), MainPanel& panel) {
    // Calling a handler directly passes the button by, so its state is asked here; keys then obey
    // the limits set in UpdateControls.
    if (button.IsInteractable()) (panel.*handler)();
  };
  switch (key) {
    case Key::Space:
    case Key::Return: press(*_rollButton, &MainPanel::OnRollButtonClicked, *this); break;
    case Key::Plus: press(*_plusButton, &MainPanel::OnPlusButtonClicked, *this); break;
    case Key::Minus: press(*_minusButton, &MainPanel::OnMinusButtonClicked, *this); break;
    case Key::Escape: break;  // the navigation's
    case Key::M: break;       // the sound's
    default: break;           // the keyboard focus's
  }
}

}  // namespace tumbo
