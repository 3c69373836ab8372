/*
 * Opens and closes an explanation popup and logs the opening and which way it was closed, by
 * button or by a tap outside. Initialize must run before Open, as it finds the Popup and
 * subscribes to those taps.
 */
#include "dialogs/TriggerExplanationPopup.h"

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "services/AnalyticsController.h"
#include "shell/Popup.h"

namespace tumbo {

void TriggerExplanationPopup::Initialize() {
  // A second subscription would log each tap outside twice.
  if (_popup) return;
  _popup = Object().GetComponent<Popup>();
  TUMBO_ASSERT(_popup, "TriggerExplanationPopup needs a Popup on its object");
  _popup->Initialize();
  _popup->OnClosedFromOverlayListener.Subscribe(*this, [this] { OnClosedFromOverlay(); });
}

void TriggerExplanationPopup::Open(bool fromTutorial) {
  TUMBO_ASSERT(_popup, "TriggerExplanationPopup::Open before Initialize");
  // Set on every opening, so a tutorial's setting does not carry over to the next one.
  _popup->allowCloseFromOverlay = !fromTutorial;
  _popup->Open();
  AnalyticsController::LogTriggerExplanationPopupOpened();
}

void TriggerExplanationPopup::OnOkClicked() {
  _popup->Close();
  AnalyticsController::LogTriggerExplanationPopupClosedWithButton();
}

void TriggerExplanationPopup::OnClosedFromOverlay() {
  AnalyticsController::LogTriggerExplanationPopupClosedWithOverlayClick();
}

bool TriggerExplanationPopup::IsOpen() const { return _popup && _popup->IsOpened(); }

}  // namespace tumbo
