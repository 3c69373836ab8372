#pragma once
// The guided pass through the hidden feature (object "TutorialController"): open the rule
// overview with the secret button, add a rule, go back, press that rule's trigger zone, roll. A
// state machine over TutorialStates that follows the screen changes, the trigger presses and the
// rolls from StartTutorial to EndTutorial. Not stored: a restart ends a pass.
//
// Each state holds a set of control locks (ControlLocks) over the controls the screens hand over
// (TourControls): the controls that would lead astray are not interactable or hidden, and the
// screens' own updates (the rolling screen re-enabling its buttons after a dice-count change, say)
// cannot undo a lock while its state holds it. Each state
// also lays its overlay (a dimmed layer with a lit hole over the one control to use, an
// instruction and a bobbing arrow; TutorialOverlays.h) as the last child of its screen.

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/Event.h"
#include "platform/host/Scene.h"
#include "records/RuleRecords.h"
#include "shell/UiScreen.h"
#include "onboarding/TourControls.h"
#include "shell/ControlLocks.h"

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

  /// The overlays of the seven states; an empty template shows none. Each offers "End tour".
  Template mainBeforeCreateTutorial;
  Template overviewBeforeCreateTutorial;
  Template creatingTutorial;
  Template overviewAfterCreateTutorial;
  Template mainBeforeTriggerTutorial;
  Template mainAfterTriggerTutorial;
  Template mainFinishTutorial;

  /// Begins a pass on the rolling screen (a pass already running starts over).
  void StartTutorial();
  /// Ends the pass: the consent question where it applies and is unanswered, the overlay gone,
  /// every control given back, no more following.
  void EndTutorial();

  [[nodiscard]] bool IsRunning() const { return _running; }
  [[nodiscard]] TutorialStates CurrentState() const { return _currentState; }
  /// The rule saved during this pass; none before it was saved and after the pass.
  [[nodiscard]] const RulePtr& CreatedRule() const { return _createdRule; }
  /// Whether the pass's roll (the one after the zone press) was thrown with the pass's rule: not
  /// with rules switched off or a die out of play, which make a free roll.
  [[nodiscard]] bool RollFollowedTheRule() const { return _rollFollowedTheRule; }
  /// The overlay shown now, or nullptr.
  [[nodiscard]] SceneObject* CurrentOverlay() const { return _tutorialOverlay.Get(); }

  void HandleScreenOpening(UiScreen screen);
  void HandleScreenOpened(UiScreen screen);
  /// Only the created rule's zone, pressed while the pass waits for it, moves on.
  void HandleTriggerSet(Trigger trigger);
  /// The overlay goes at once; the next one comes when the dice have stopped.
  void HandleOnRollStarted();
  /// Only the roll the pass asked for (after the zone press) finishes it.
  void HandleOnRollEnded();

  void OnCreated() override;

 private:
  friend class SceneObject;
  TutorialController() = default;

  /// What a state keeps out of reach.
  using Lock = TourControl;

  /// Every lock `state` holds; `zone` is the created rule's (the one zone a zone step leaves lit).
  static std::set<Lock> LocksOf(TutorialStates state, std::optional<Trigger> zone);
  /// Takes the locks of the controls the screens handed over.
  void DefineLocks();
  /// The overlay gone, every control given back, no more following.
  void StopFollowing();
  /// The state's locks, its overlay and what it does on entry.
  void ApplyViews();
  /// Destroys the overlay shown and shows `overlay` as the last child of `screen`'s object.
  void ReplaceOverlay(const Template& overlay, std::string_view name, UiScreen screen);
  void DestroyOverlay();

  bool _running = false;
  TutorialStates _currentState = TutorialStates::MainBeforeCreate;
  RulePtr _createdRule;
  /// The rules when the add-rule screen opened: the one saved there is the one not among them
  /// (a save that replaces a rule keeps the old rule's place in the list).
  std::vector<RulePtr> _rulesBeforeCreating;
  bool _rollFollowedTheRule = false;
  ObjectRef _tutorialOverlay;
  ControlLocks<Lock> _locks;
  std::vector<SubscriptionHandle> _subscriptions;
};

}  // namespace tumbo
