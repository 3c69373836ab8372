// The contact dialog: a title, a line with the address, the mail button and cancel.

#include "dialogs/ContactPopup.h"
#include "dialogs/DialogCard.h"
#include "platform/settings/Settings.h"
#include "shell/Popup.h"

namespace tumbo {

// The message takes the address from the settings once, at build time, while SendEmail reads it
// again on each click; if the setting changes in between, the text still shows the earlier
// address.
ContactPopup& ContactPopup::Build(SceneObject& layer, const UiPalette& palette) {
  DialogCard card = DialogCard::Build(
      layer,
      {.name = kObjectName,
       .size = {600, 460},
       .title = "Contact us",
       .message = "A question, an idea or something that does not work? Write to us at " +
                  Settings::Current().contactAddress + ".",
       .messageHeight = 160,
       .buttons = {{"CancelButton", "Cancel"}, {"MailButton", "Write e-mail", UiColor::PRIMARY}}},
      palette);
  auto& dialog = card.popup->Object().AddComponent<ContactPopup>();
  // Index 0 is the first entry of .buttons, the left one.
  card.OnClick(0, dialog, [&dialog] { dialog.OnCancelButtonClicked(); });
  card.OnClick(1, dialog, [&dialog] { dialog.OnMailButtonClicked(); });
  return dialog;
}

}  // namespace tumbo
