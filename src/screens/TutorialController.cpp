/*
 * Follows a guided pass by listening to screen changes, zone presses and finished rolls.
 * StartTutorial subscribes and resets the state, the handlers move the state on, and EndTutorial
 * cancels the subscriptions. The rule saved on the add-rule screen is found by comparing the rule
 * list before and after; its zone is the one the pass then waits for.
 */
#include "screens/TutorialController.h"

#include <algorithm>

#include "engine/DiceController.h"
#include "platform/host/Scene.h"
#include "rules/RuleController.h"
#include "rules/TriggerController.h"
#include "screens/ConsentPopup.h"
#include "screens/TriggerExplanationPopup.h"
#include "services/ConsentController.h"
#include "shell/UIController.h"

namespace tumbo {

void TutorialController::OnCreated() {
  Scene& scene = GetScene();
  if (!uiController) uiController = &scene.RequireComponent<UIController>(UIController::kObjectName);
  if (!triggerController)
    triggerController = &scene.RequireComponent<TriggerController>(TriggerController::kObjectName);
  if (!ruleController) ruleController = &scene.RequireComponent<RuleController>(RuleController::kObjectName);
  if (!diceController) diceController = &scene.RequireComponent<DiceController>(DiceController::kObjectName);
  // Optional, unlike the four controllers above, which are required in the scene when not set
  // beforehand.
  if (consentPopup) consentPopup->Initialize();
}

void TutorialController::StartTutorial() {
  // Ending the old pass first cancels its subscriptions, so no event is handled twice.
  if (_running) EndTutorial();
  _subscriptions = {
      uiController->OnScreenOpeningListener.Subscribe(*this, [this](UiScreen s) { HandleScreenOpening(s); }),
      uiController->OnScreenOpenedListener.Subscribe(*this, [this](UiScreen s) { HandleScreenOpened(s); }),
      triggerController->OnTriggerSetListener.Subscribe(*this, [this](Trigger t) { HandleTriggerSet(t); }),
      diceController->OnRollEndedListener.Subscribe(*this, [this] { HandleOnRollEnded(); }),
  };
  _running = true;
  _createdRule = nullptr;
  _rulesBeforeCreating.clear();
  _currentState = TutorialStates::MainBeforeCreate;
}

void TutorialController::EndTutorial() {
  // Makes a second call harmless: the consent question is not opened again.
  if (!_running) return;
  // Asked by now: the region check starts with the scene.
  if (consentPopup && ConsentController::GetConsentState() == ConsentState::Unknown &&
      ConsentController::IsGdprApplicable())
    consentPopup->Open(true);
  for (SubscriptionHandle& s : _subscriptions) s.Cancel();
  _subscriptions.clear();
  // _currentState keeps its last value here; StartTutorial sets it back.
  _running = false;
  // A later pass starts without this pass's rule.
  _createdRule = nullptr;
  _rulesBeforeCreating.clear();
}

void TutorialController::HandleScreenOpening(UiScreen screen) {
  switch (screen) {
    case UiScreen::Main: _currentState = TutorialStates::MainBeforeTrigger; break;
    case UiScreen::AddRule:
      // The snapshot is taken only on entering the state, so a repeated opening while creating
      // does not overwrite it with a list that may already hold the new rule.
      if (_currentState != TutorialStates::Creating) _rulesBeforeCreating = ruleController->GetRules();
      _currentState = TutorialStates::Creating;
      break;
    case UiScreen::RuleOverview:
      if (_currentState == TutorialStates::Creating) {
        _currentState = TutorialStates::OverviewAfterCreate;
        std::vector<RulePtr> rules = ruleController->GetRules();
        // Takes the first rule that was not in the snapshot. With A and B before and A and C
        // after, C is found although the list did not grow. If nothing is new, the last rule is
        // taken, and an empty list leaves _createdRule as it was.
        auto added = std::find_if(rules.begin(), rules.end(), [this](const RulePtr& r) {
          return std::find(_rulesBeforeCreating.begin(), _rulesBeforeCreating.end(), r) == _rulesBeforeCreating.end();
        });
        if (added != rules.end()) {
          _createdRule = *added;
        } else if (!rules.empty()) {
          _createdRule = rules.back();
        }
      } else if (_currentState == TutorialStates::MainBeforeCreate) {
        _currentState = TutorialStates::OverviewBeforeCreate;
      }
      break;
    default: break;
  }
}

void TutorialController::HandleScreenOpened(UiScreen screen) {
  if (screen == UiScreen::AddRule && _currentState == TutorialStates::Creating && triggerExplanationPopup)
    triggerExplanationPopup->Open(true);
}

void TutorialController::HandleTriggerSet(Trigger trigger) {
  if (_currentState == TutorialStates::MainBeforeTrigger && _createdRule && _createdRule->trigger == trigger)
    _currentState = TutorialStates::MainAfterTrigger;
}

void TutorialController::HandleOnRollEnded() {
  // A roll before the zone press finds another state and changes nothing.
  if (_currentState == TutorialStates::MainAfterTrigger) _currentState = TutorialStates::MainFinish;
}

}  // namespace tumbo
