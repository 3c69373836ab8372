/*
 * Runs the replace question on top of the Popup of the same object. Initialize has to come first;
 * Open then fills the card before showing it, and each way out logs its own analytics event. Only
 * a replace reaches the outside, through OnReplaceListener.
 */
#include "rulescreens/RuleReplacePopup.h"

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "rulescreens/detail/RuleDisplay.h"
#include "services/AnalyticsController.h"
#include "shell/Popup.h"

namespace tumbo {

void RuleReplacePopup::Initialize() {
  // A repeated call stops here; otherwise the overlay handler would be subscribed again and one
  // tap outside logged twice.
  if (_popup) return;
  _popup = Object().GetComponent<Popup>();
  TUMBO_ASSERT(_popup, "RuleReplacePopup needs a Popup on its object");
  _popup->Initialize();
  _popup->OnClosedFromOverlayListener.Subscribe(*this, [this] { OnClosedFromOverlay(); });
}

void RuleReplacePopup::Open(RulePtr baseRule) {
  TUMBO_ASSERT(_popup, "RuleReplacePopup::Open before Initialize");
  ruleDisplay->SetRule(std::move(baseRule), false);
  _popup->Open();
  AnalyticsController::LogRuleReplacePopupOpened();
}

void RuleReplacePopup::OnReplaceClicked() {
  // Listeners are invoked before the popup is told to close.
  OnReplaceListener.Invoke();
  _popup->Close();
  AnalyticsController::LogRuleReplacePopupClosedWithReplace();
}

void RuleReplacePopup::OnCancelClicked() {
  _popup->Close();
  AnalyticsController::LogRuleReplacePopupClosedWithCancel();
}

void RuleReplacePopup::OnClosedFromOverlay() { AnalyticsController::LogRuleReplacePopupClosedWithOverlayClick(); }

bool RuleReplacePopup::IsOpen() const { return _popup && _popup->IsOpened(); }

}  // namespace tumbo
