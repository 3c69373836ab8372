#include "dialogs/ConsentPopup.h"

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "dialogs/detail/DataView.h"
#include "services/AnalyticsController.h"
#include "services/ConsentController.h"
#include "shell/Popup.h"

namespace tumbo {

void ConsentPopup::Initialize() {
  if (_popup) return;
  _popup = Object().GetComponent<Popup>();
  TUMBO_ASSERT(_popup, "ConsentPopup needs a Popup on its object");
  _popup->Initialize();
}

void ConsentPopup::Open(bool onFirstUse) {
  TUMBO_ASSERT(_popup, "ConsentPopup::Open before Initialize");
  dataView->Reset();
  AnalyticsController::LogConsentPopupOpened(onFirstUse);
  _popup->allowCloseFromOverlay = !onFirstUse;
  _popup->Open();
}

void ConsentPopup::Close() { _popup->Close(); }

void ConsentPopup::OnPersonalizedButtonClicked() {
  AnalyticsController::LogConsentPopupClosedWithPersonalized();
  ConsentController::SetConsentState(ConsentState::Personalized);
  Close();
}

void ConsentPopup::OnNonPersonalizedButtonClicked() {
  AnalyticsController::LogConsentPopupClosedWithNonPersonalized();
  ConsentController::SetConsentState(ConsentState::NonPersonalized);
  Close();
}

bool ConsentPopup::IsOpen() const { return _popup && _popup->IsOpened(); }

bool ConsentPopup::DismissIfOpen() {
  if (!IsOpen() || !_popup->overlay->Object().ActiveSelf()) return false;
  if (_popup->allowCloseFromOverlay) Close();
  return true;
}

}  // namespace tumbo
