/*
 * Collects its collaborators once at creation and afterwards mostly passes control on: opening
 * rebuilds the card list, the switch goes to the rule controller, and both ways off this screen go
 * through the UI controller. The review conditions are asked twice, on opening to initialise the
 * review manager and on leaving to prompt.
 */
#include "rulescreens/RuleOverviewPanel.h"

#include "engagement/ReviewController.h"
#include "platform/host/Scene.h"
#include "platform/services/AndroidReviewManager.h"
#include "rules/RuleController.h"
#include "rulescreens/RuleOverviewAdapter.h"
#include "onboarding/TutorialController.h"
#include "shell/UIController.h"

namespace tumbo {

void RuleOverviewPanel::OnCreated() {
  Scene& scene = GetScene();
  _uiController = &scene.RequireComponent<UIController>(UIController::kObjectName);
  _ruleController = &scene.RequireComponent<RuleController>(RuleController::kObjectName);
  // Scenes without the review prompt (interface benchmarks) simply never prompt.
  _reviewController = scene.FindComponent<ReviewController>(ReviewController::kObjectName);
  _tutorial = scene.FindComponent<TutorialController>(TutorialController::kObjectName);
  _adapter = Object().GetComponentInChildren<RuleOverviewAdapter>(true);
  // OnOpening and Adapter() use the list unchecked, so its absence is caught here; the review and
  // tutorial pointers may stay null and are tested at each use.
  TUMBO_ASSERT(_adapter, "the rule overview needs a RuleOverviewAdapter among its children");
}

void RuleOverviewPanel::OnOpening() {
  _adapter->Refresh();
  if (_reviewController && _reviewController->ConditionsApply()) AndroidReviewManager::Initialize();
}

void RuleOverviewPanel::OnAddRuleButtonClicked() {
  _uiController->SwitchPanel(UiScreen::RuleOverview, UiScreen::AddRule, false, nullptr);
}

// The switch reports "rules on" while the controller takes "rules disabled", hence the inversion:
// `en` = false becomes SetRulesDisabled(true).
void RuleOverviewPanel::OnDisableButtonToggled(bool en) { _ruleController->SetRulesDisabled(!en); }

void RuleOverviewPanel::OnExitButtonClicked() { Exit(); }

void RuleOverviewPanel::Exit() {
  // Not over the guided tour: its next step waits on the rolling screen.
  const bool touring = _tutorial && _tutorial->IsRunning();
  if (_reviewController && !touring && _reviewController->ConditionsApply()) _reviewController->Prompt();
  // Runs whether or not a prompt was raised, so leaving never depends on the review.
  _uiController->SwitchPanel(UiScreen::RuleOverview, UiScreen::Main, false, nullptr);
}

}  // namespace tumbo
