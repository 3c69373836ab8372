// The no-connection dialog: a title, a line of explanation, retry and cancel.

#include "dialogs/DialogCard.h"
#include "dialogs/NoConnectionPopup.h"
#include "shell/Popup.h"

namespace tumbo {

// The box is nearly full: with the default message height of 120, bodyTop is 256 and bodyBottom 40
// + 88 + 16 = 144, which leaves 20 of the 420 units. A taller message needs a taller box.
NoConnectionPopup& NoConnectionPopup::Build(SceneObject& layer, const UiPalette& palette) {
  DialogCard card = DialogCard::Build(layer,
                                      {.name = "NoConnectionPopup",
                                       .size = {600, 420},
                                       .title = "No connection",
                                       .message = "The video could not be loaded. Check your connection and try again.",
                                       .buttons = {{"CancelButton", "Cancel"}, {"RetryButton", "Retry", UiColor::PRIMARY}}},
                                      palette);
  auto& dialog = card.popup->Object().AddComponent<NoConnectionPopup>();
  // The indexes follow .buttons: cancel is 0, on the left, and retry is 1.
  card.OnClick(0, dialog, [&dialog] { dialog.OnCancelClicked(); });
  card.OnClick(1, dialog, [&dialog] { dialog.OnRetryClicked(); });
  return dialog;
}

}  // namespace tumbo
