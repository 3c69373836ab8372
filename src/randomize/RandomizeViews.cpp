// Behaviour of the randomize popup, side view and credit badge.

#include <string>

#include "randomize/RandomizeController.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "randomize/RandomizeCreditView.h"
#include "randomize/RandomizePopup.h"
#include "randomize/RandomizeSideView.h"
#include "services/AnalyticsController.h"
#include "shell/Popup.h"

namespace tumbo {

// ---- credit badge ----

void RandomizeCreditView::SetCredit(int credit) {
  // The text is set even while the number's view is off, so it is current the moment that view
  // comes back.
  if (Text* text = creditCount.Get()) text->SetText(std::to_string(credit));
  // Exactly one face is on: with 2 credits the number shows and the icon is off, with 0 or less
  // the icon takes its place.
  if (SceneObject* count = countDownView.Get()) count->SetActive(credit > 0);
  if (SceneObject* icon = iconView.Get()) icon->SetActive(credit <= 0);
}

// ---- popup ----

void RandomizePopup::Initialize() {
  // A second run would subscribe both listeners again, and each overlay close would then be logged
  // twice.
  if (_popup) return;
  _popup = &Object().RequireComponent<Popup>();
  _randomizeController = GetScene().FindComponent<RandomizeController>(RandomizeController::kObjectName);
  TUMBO_ASSERT(_randomizeController, "RandomizePopup needs the \"RandomizeController\" object in the scene");
  _popup->Initialize();
  _popup->OnClosedFromOverlayListener.Subscribe(*this, [this] { OnClosedFromOverlay(); });
  // Also current when the popup is opened some other way, or the credits change while it shows.
  _randomizeController->OnRandomizeCreditChangedListener.Subscribe(*this, [this](int credit) { ShowCredit(credit); });
}

void RandomizePopup::ShowCredit(int credit) {
  if (creditView) creditView->SetCredit(credit);
  if (message) message->SetText(credit > 0 ? kMessage : kNoCreditMessage);
  if (randomizeCaption) randomizeCaption->SetText(credit > 0 ? kRandomizeCaption : kNoCreditCaption);
}

void RandomizePopup::Open(bool introductory) {
  // Makes both pointers valid for the lines below, whichever of Open and OnCreated comes first.
  Initialize();
  // Kept until the next opening, because the closing events log the same flag.
  _introductory = introductory;
  // The listener reports changes only, so the current count is put in by hand before the popup
  // shows.
  ShowCredit(_randomizeController->randomizeCredit);
  _popup->Open();
  AnalyticsController::LogRandomizePopupOpened(_introductory);
}

void RandomizePopup::OnRandomizeClicked() {
  // The result is not used here: the popup closes and logs the same event whether a credit was
  // there or the ad offer started.
  _randomizeController->Randomize();
  _popup->Close();
  AnalyticsController::LogRandomizePopupClosedWithRandomize(_introductory);
}

void RandomizePopup::OnCancelClicked() {
  _popup->Close();
  AnalyticsController::LogRandomizePopupClosedWithCancel(_introductory);
}

void RandomizePopup::OnClosedFromOverlay() { AnalyticsController::LogRandomizePopupClosedWithOverlayClick(_introductory); }

bool RandomizePopup::IsOpen() const { return _popup && _popup->IsOpened(); }

// ---- side view ----

void RandomizeSideView::OnCreated() {
  SceneObject* first = Object().Children().empty() ? nullptr : Object().Children().front().get();
  TUMBO_ASSERT(first, "RandomizeSideView needs its content as its first child");
  _content = &first->RequireComponent<RectTransform>();
  // Matches _opened being false, so the first Open has something to do.
  _content->anchoredPosition = {kDismissedX, 0.0f};
  first->SetActive(false);
  _randomizeController = GetScene().FindComponent<RandomizeController>(RandomizeController::kObjectName);
  TUMBO_ASSERT(_randomizeController, "RandomizeSideView needs the \"RandomizeController\" object in the scene");
}

// Listening starts after the randomizer's start-up has set the stored credits, so the view
// stays out of the way until the credits really change.
void RandomizeSideView::OnFirstActive() {
  // Fills the badge directly, since UpdateRandomizeCreditView would also open the view.
  if (creditView) creditView->SetCredit(_randomizeController->randomizeCredit);
  _randomizeController->OnRandomizeCreditChangedListener.Subscribe(
      *this, [this](int credit) { UpdateRandomizeCreditView(credit); });
}

void RandomizeSideView::UpdateRandomizeCreditView(int credit) {
  Open();
  if (creditView) creditView->SetCredit(credit);
}

void RandomizeSideView::Open() {
  if (_opened) return;
  _opened = true;
  // A dismiss may still be sliding. Left running, it would go on moving the content to 560 and
  // switch it off at the end while _opened says true.
  _slide.Kill();
  _content->Object().SetActive(true);
  _content->anchoredPosition = {kOpenX, 0.0f};
}

void RandomizeSideView::Dismiss() {
  if (!_opened) return;
  // Cleared when the slide starts, not when it ends, so a credit change within the 0.25 s opens
  // the view again.
  _opened = false;
  _slide = Tweens::AnchorPosX(*_content, kDismissedX, 0.25f).SetEase(Ease::Smooth).OnComplete(
      [content = ComponentRef<RectTransform>(_content)] {
        // The slide outlasts this call, so the content is looked up only at its end and skipped if
        // it is gone.
        if (RectTransform* c = content.Get()) c->Object().SetActive(false);
      });
}

void RandomizeSideView::OnRandomizeButtonClicked() {
  // True means the look was randomized, false that the ad offer was started; each has its own
  // event.
  if (_randomizeController->Randomize()) {
    AnalyticsController::LogRandomizedFromSideView();
  } else {
    AnalyticsController::LogRandomizeAdOpenedFromSideView();
  }
}

void RandomizeSideView::OnResetRandomizationButtonClicked() {
  AnalyticsController::LogRandomizeResetFromSideView();
  _randomizeController->Reset();
}

void RandomizeSideView::OnDismissButtonClicked() {
  AnalyticsController::LogRandomizeSideViewDismissed();
  Dismiss();
}

}  // namespace tumbo
