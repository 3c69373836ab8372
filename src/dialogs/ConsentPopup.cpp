#include "dialogs/ConsentPopup.h"

#include <mutex>

#include "platform/host/Assert.h"
#include "platform/host/MainThreadQueue.h"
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

struct ConsentPopup::AnswerHandoff {
  std::mutex mutex;
  MainThreadQueue* queue = nullptr;  // null once the popup is gone
  ConsentPopup* popup = nullptr;
};

void ConsentPopup::OpenWhenRequired() {
  if (ConsentController::GetConsentState() != ConsentState::Unknown) return;
  if (std::optional<bool> known = ConsentController::RegionAnswer()) {
    if (*known && !IsOpen()) Open(true);
    return;
  }
  if (_handoff) return;  // already waiting for the answer
  _handoff = std::make_shared<AnswerHandoff>();
  _handoff->queue = &MainThreadQueue::Of(GetScene());
  _handoff->popup = this;
  // The answer may come on the check's thread: only the hand-off happens there.
  ConsentController::WhenGdprApplicableKnown([handoff = _handoff](bool) {
    std::lock_guard lock(handoff->mutex);
    if (!handoff->queue) return;
    handoff->queue->Post([handoff] {
      // Main thread; the popup may have gone since the post.
      if (ConsentPopup* popup = handoff->popup) popup->OpenIfStillUnanswered();
    });
  });
}

void ConsentPopup::OpenIfStillUnanswered() {
  _handoff.reset();
  // The user may have answered meanwhile, or a later ask found the answer and opened it already.
  if (ConsentController::GetConsentState() == ConsentState::Unknown && ConsentController::IsGdprApplicable() &&
      !IsOpen())
    Open(true);
}

void ConsentPopup::OnDestroyed() {
  if (!_handoff) return;
  std::lock_guard lock(_handoff->mutex);
  _handoff->queue = nullptr;
  _handoff->popup = nullptr;
}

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
