#include "onboarding/TutorialController.h"

#include <algorithm>

#include "engine/DiceController.h"
#include "platform/host/Scene.h"
#include "rules/RuleController.h"
#include "rules/TriggerController.h"
#include "dialogs/ConsentPopup.h"
#include "onboarding/detail/MainBeforeTriggerTutorial.h"
#include "dialogs/TriggerExplanationPopup.h"
#include "services/ConsentController.h"
#include "shell/Openable.h"
#include "shell/UIController.h"

namespace tumbo {

void TutorialController::OnCreated() {
  Scene& scene = GetScene();
  if (!uiController) uiController = &scene.RequireComponent<UIController>(UIController::kObjectName);
  if (!triggerController)
    triggerController = &scene.RequireComponent<TriggerController>(TriggerController::kObjectName);
  if (!ruleController) ruleController = &scene.RequireComponent<RuleController>(RuleController::kObjectName);
  if (!diceController) diceController = &scene.RequireComponent<DiceController>(DiceController::kObjectName);
  if (consentPopup) consentPopup->Initialize();
  // Asked now, so the answer is there when a pass ends (the check runs once per process).
  ConsentController::StartRegionCheck();
  DefineLocks();
}

void TutorialController::DefineLocks() {
  for (const auto& [key, lock] : TourControls::Of(GetScene()).Handed()) _locks.Define(key, lock);
}

void TutorialController::StartTutorial() {
  StopFollowing();  // a pass already running starts over, without the end's question
  _subscriptions = {
      uiController->OnScreenOpeningListener.Subscribe(*this, [this](UiScreen s) { HandleScreenOpening(s); }),
      uiController->OnScreenOpenedListener.Subscribe(*this, [this](UiScreen s) { HandleScreenOpened(s); }),
      triggerController->OnTriggerSetListener.Subscribe(*this, [this](Trigger t) { HandleTriggerSet(t); }),
      diceController->OnRollStartedListener.Subscribe(*this, [this] { HandleOnRollStarted(); }),
      diceController->OnRollEndedListener.Subscribe(*this, [this] { HandleOnRollEnded(); }),
  };
  _running = true;
  _rollFollowedTheRule = false;
  _createdRule = nullptr;
  _rulesBeforeCreating.clear();
  _currentState = TutorialStates::MainBeforeCreate;
  ApplyViews();
}

void TutorialController::EndTutorial() {
  if (!_running) return;
  // The region check started at creation; an answer still to come opens the question when it
  // arrives.
  if (consentPopup) consentPopup->OpenWhenRequired();
  StopFollowing();
}

void TutorialController::StopFollowing() {
  if (!_running) return;
  DestroyOverlay();
  for (SubscriptionHandle& s : _subscriptions) s.Cancel();
  _subscriptions.clear();
  _locks.ReleaseAll();
  _running = false;
  // A later pass starts without this pass's rule.
  _createdRule = nullptr;
  _rulesBeforeCreating.clear();
}

void TutorialController::HandleScreenOpening(UiScreen screen) {
  switch (screen) {
    case UiScreen::Main:
      // Back on the rolling screen without a saved rule there is no zone to show: the pass starts
      // over at the secret button rather than waiting for a press that cannot come.
      _currentState = _createdRule ? TutorialStates::MainBeforeTrigger : TutorialStates::MainBeforeCreate;
      break;
    case UiScreen::AddRule:
      if (_currentState != TutorialStates::Creating) _rulesBeforeCreating = ruleController->GetRules();
      _currentState = TutorialStates::Creating;
      break;
    case UiScreen::RuleOverview:
      if (_currentState == TutorialStates::Creating) {
        _currentState = TutorialStates::OverviewAfterCreate;
        std::vector<RulePtr> rules = ruleController->GetRules();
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
  ApplyViews();
}

void TutorialController::HandleScreenOpened(UiScreen screen) {
  if (screen == UiScreen::AddRule && _currentState == TutorialStates::Creating && triggerExplanationPopup)
    triggerExplanationPopup->Open(true);
}

void TutorialController::HandleTriggerSet(Trigger trigger) {
  if (_currentState != TutorialStates::MainBeforeTrigger || !_createdRule || _createdRule->trigger != trigger) return;
  _currentState = TutorialStates::MainAfterTrigger;
  ApplyViews();
}

void TutorialController::HandleOnRollStarted() {
  DestroyOverlay();
  // The rolling screen has just looked the rule up the same way for this roll.
  _rollFollowedTheRule = _currentState == TutorialStates::MainAfterTrigger && _createdRule &&
                         ruleController->GetRule(_createdRule->trigger, diceController->GetAmountOfDice()) == _createdRule;
}

void TutorialController::HandleOnRollEnded() {
  if (_currentState != TutorialStates::MainAfterTrigger) return;
  _currentState = TutorialStates::MainFinish;
  ApplyViews();
}

std::set<TutorialController::Lock> TutorialController::LocksOf(TutorialStates state, std::optional<Trigger> zone) {
  using L = Lock;
  // What one step locks stays locked to the end of the pass unless a later step gives it back:
  // the overview's exit once the rule is saved, the roll once the zone is pressed. Nothing that
  // changes the dice or the look (reorder, the randomize side view) acts during a pass.
  std::set<L> locks{L::Config, L::Plus, L::Minus, L::RandomizeSideView};
  const std::initializer_list<L> saved{L::OverviewDelete, L::DisableAll, L::OverviewAddRule, L::AddRuleExit};
  const std::initializer_list<L> zones{L::LeftTop, L::RightTop, L::RightBottom, L::LeftBottom};
  switch (state) {
    case TutorialStates::MainBeforeCreate: locks.insert(L::Roll); break;
    case TutorialStates::OverviewBeforeCreate:
      locks.insert({L::Roll, L::OverviewDelete, L::OverviewExit, L::DisableAll});
      break;
    case TutorialStates::Creating:
      locks.insert({L::Roll, L::OverviewDelete, L::OverviewExit, L::DisableAll, L::AddRuleExit});
      break;
    case TutorialStates::OverviewAfterCreate:
      locks.insert(L::Roll);
      locks.insert(saved);
      break;
    case TutorialStates::MainBeforeTrigger:
      // The step's overlay lies over the screen: its dim lets the presses in the lit hole through
      // to the zone, and every control but that zone is locked as well.
      locks.insert({L::Roll, L::Secret, L::Reorder});
      locks.insert(saved);
      for (auto [trigger, lock] : {std::pair{Trigger::LeftTop, L::LeftTop}, std::pair{Trigger::RightTop, L::RightTop},
                                   std::pair{Trigger::RightBottom, L::RightBottom},
                                   std::pair{Trigger::LeftBottom, L::LeftBottom}})
        if (trigger != zone) locks.insert(lock);
      break;
    case TutorialStates::MainAfterTrigger:
    case TutorialStates::MainFinish:
      // Nothing may cut the demonstration roll short (reorder stops a roll) or arm another zone.
      locks.insert({L::Secret, L::Reorder});
      locks.insert(saved);
      locks.insert(zones);
      if (state == TutorialStates::MainFinish) locks.insert(L::Roll);
      break;
  }
  return locks;
}

void TutorialController::ApplyViews() {
  _locks.HoldExactly(LocksOf(_currentState, _createdRule ? std::optional(_createdRule->trigger) : std::nullopt));
  switch (_currentState) {
    case TutorialStates::MainBeforeCreate:
      ReplaceOverlay(mainBeforeCreateTutorial, "MainBeforeCreateTutorial", UiScreen::Main);
      break;
    case TutorialStates::OverviewBeforeCreate:
      ReplaceOverlay(overviewBeforeCreateTutorial, "OverviewBeforeCreateTutorial", UiScreen::RuleOverview);
      break;
    case TutorialStates::Creating: ReplaceOverlay(creatingTutorial, "CreatingTutorial", UiScreen::AddRule); break;
    case TutorialStates::OverviewAfterCreate:
      ReplaceOverlay(overviewAfterCreateTutorial, "OverviewAfterCreateTutorial", UiScreen::RuleOverview);
      break;
    case TutorialStates::MainBeforeTrigger:
      if (_createdRule) diceController->SetAmountOfDice(_createdRule->numberOfDice);
      ReplaceOverlay(mainBeforeTriggerTutorial, "MainBeforeTriggerTutorial", UiScreen::Main);
      if (SceneObject* overlay = _tutorialOverlay.Get()) {
        if (auto* arrow = overlay->GetComponent<MainBeforeTriggerTutorial>(); arrow && _createdRule)
          arrow->SetTrigger(_createdRule->trigger);
      }
      break;
    case TutorialStates::MainAfterTrigger:
      ReplaceOverlay(mainAfterTriggerTutorial, "MainAfterTriggerTutorial", UiScreen::Main);
      break;
    case TutorialStates::MainFinish: ReplaceOverlay(mainFinishTutorial, "MainFinishTutorial", UiScreen::Main); break;
  }
}

void TutorialController::ReplaceOverlay(const Template& overlay, std::string_view name, UiScreen screen) {
  DestroyOverlay();
  if (!overlay) return;
  _tutorialOverlay = &GetScene().Instantiate(overlay, std::string(name), &uiController->GetOpenable(screen).Object());
}

void TutorialController::DestroyOverlay() {
  if (SceneObject* overlay = _tutorialOverlay.Get(); overlay && !overlay->IsDestroyPending())
    GetScene().Destroy(*overlay);
  _tutorialOverlay = nullptr;
}

}  // namespace tumbo
