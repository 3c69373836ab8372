/*
 * Holds the callback given to Open until the retry button runs it, and needs Initialize first to
 * find the Popup it opens and closes.
 */
#include "dialogs/NoConnectionPopup.h"

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "shell/Popup.h"

namespace tumbo {

void NoConnectionPopup::Initialize() {
  _popup = Object().GetComponent<Popup>();
  TUMBO_ASSERT(_popup, "NoConnectionPopup needs a Popup on its object");
  _popup->Initialize();
}

void NoConnectionPopup::Open(OnRetry onRetry) {
  TUMBO_ASSERT(_popup, "NoConnectionPopup::Open before Initialize");
  _onRetry = std::move(onRetry);
  _popup->Open();
}

void NoConnectionPopup::OnRetryClicked() {
  if (_onRetry) _onRetry();
  _popup->Close();
}

void NoConnectionPopup::OnCancelClicked() {
  // Also releases whatever the stored callback captured.
  _onRetry = nullptr;
  _popup->Close();
}

}  // namespace tumbo
