#pragma once
// The guided pass through the hidden feature (object "TutorialController"): open the rule
// overview with the secret button, add a rule, go back, press that rule's trigger zone, roll. A
// state machine over TutorialStates that follows the screen changes, the trigger presses and the
// rolls from StartTutorial to EndTutorial. Not stored: a restart ends a pass.
//
// The per-state control locks and the guiding overlays are not part of this controller yet; it
// keeps the state and the created rule.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/Event.h"
#include "rules/RuleRecords.h"
#include "services/UiScreen.h"

namespace tumbo {

class ConsentPopup;
class DiceController;
class RuleController;
class TriggerController;
class TriggerExplanationPopup;
class UIController;

enum class TutorialStates : std::int32_t {
  MainBeforeCreate = 0,
  OverviewBeforeCreate = 1,
  Creating = 2,
  OverviewAfterCreate = 3,
  MainBeforeTrigger = 4,
  MainAfterTrigger = 5,
  MainFinish = 6,
};

class TutorialController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "TutorialController";

  /// Collaborators; found by their scene names at creation when not set.
  UIController* uiController = nullptr;
  TriggerController* triggerController = nullptr;
  RuleController* ruleController = nullptr;
  DiceController* diceController = nullptr;
  /// Set in the scene; none: the end of a pass asks nothing.
  ConsentPopup* consentPopup = nullptr;
  /// Set in the scene; none: the add-rule screen opens without the explanation.
  TriggerExplanationPopup* triggerExplanationPopup = nullptr;

  /// Begins a pass on the rolling screen (a pass already running starts over).
  void StartTutorial();
  /// Ends the pass: the consent question where it applies and is unanswered, no more following.
  void EndTutorial();

  [[nodiscard]] bool IsRunning() const { return _running; }
  [[nodiscard]] TutorialStates CurrentState() const { return _currentState; }
  /// The rule saved during this pass; none before it was saved and after the pass.
  [[nodiscard]] const RulePtr& CreatedRule() const { return _createdRule; }

  void HandleScreenOpening(UiScreen screen);
  void HandleScreenOpened(UiScreen screen);
  /// Only the created rule's zone, pressed while the pass waits for it, moves on.
  void HandleTriggerSet(Trigger trigger);
  /// Only the roll the pass asked for (after the zone press) finishes it.
  void HandleOnRollEnded();

  void OnCreated() override;

 private:
  friend class SceneObject;
  TutorialController() = default;

  bool _running = false;
  TutorialStates _currentState = TutorialStates::MainBeforeCreate;
  RulePtr _createdRule;
  /// The rules when the add-rule screen opened: the one saved there is the one not among them
  /// (a save that replaces a rule keeps the old rule's place in the list).
  std::vector<RulePtr> _rulesBeforeCreating;
  std::vector<SubscriptionHandle> _subscriptions;
};

}  // namespace tumbo
