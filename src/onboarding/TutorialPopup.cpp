/*
 * Drives one Popup as either of two offers, with the welcome flag choosing the headline, the log
 * events and whether a tap outside may close it. Initialize has to run before Open, because it
 * fetches the Popup and hooks its outside taps. Open stores the skip callback, and each way out
 * takes or clears it, so it runs at most once per Open.
 */
#include "onboarding/TutorialPopup.h"

#include <utility>

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/Text.h"
#include "onboarding/TutorialController.h"
#include "services/AnalyticsController.h"
#include "shell/Popup.h"

namespace tumbo {

void TutorialPopup::Initialize() {
  // Without this return a second call would subscribe again, and one tap outside would be logged
  // twice.
  if (_popup) return;
  _popup = Object().GetComponent<Popup>();
  TUMBO_ASSERT(_popup, "TutorialPopup needs a Popup on its object");
  _popup->Initialize();
  _popup->OnClosedFromOverlayListener.Subscribe(*this, [this] { OnClosedFromOverlay(); });
}

void TutorialPopup::Open(bool welcome, OnSkippedDelegate onSkipped) {
  TUMBO_ASSERT(_popup, "TutorialPopup::Open before Initialize");
  _isWelcome = welcome;
  _onSkipped = std::move(onSkipped);
  topText->text = welcome ? kWelcomeText : kHeadsUpText;
  _popup->allowCloseFromOverlay = !welcome;
  if (welcome) {
    AnalyticsController::LogWelcomePopupOpened();
  } else {
    AnalyticsController::LogTutorialPopupOpened();
  }
  _popup->Open();
}

void TutorialPopup::OnSkipButtonClicked() {
  if (_isWelcome) {
    AnalyticsController::LogWelcomePopupClosedWithSkip();
  } else {
    AnalyticsController::LogTutorialPopupClosedWithSkip();
  }
  // Taken first: the callback may open another popup that opens this one again.
  OnSkippedDelegate skipped = std::exchange(_onSkipped, {});
  if (skipped) skipped();
  _popup->Close();
}

void TutorialPopup::OnTutorialButtonClicked() {
  if (tutorialController) tutorialController->StartTutorial();
  if (_isWelcome) {
    AnalyticsController::LogWelcomePopupClosedWithTutorial();
  } else {
    AnalyticsController::LogTutorialPopupClosedWithTutorial();
  }
  _onSkipped = {};
  _popup->Close();
}

void TutorialPopup::OnClosedFromOverlay() {
  // Needs no welcome variant, since Open turns closing from the overlay off for that form.
  AnalyticsController::LogTutorialPopupClosedWithOverlayClick();
  _onSkipped = {};
}

bool TutorialPopup::IsOpen() const { return _popup && _popup->IsOpened(); }

}  // namespace tumbo
