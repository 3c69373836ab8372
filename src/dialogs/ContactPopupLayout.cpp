// The contact dialog: a title, a line with the address, the mail button and cancel.

#include "platform/settings/Settings.h"
#include "platform/ui/Layout.h"
#include "dialogs/ContactPopup.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

ContactPopup& ContactPopup::Build(SceneObject& layer, const UiPalette& palette) {
  Popup& popup = Popup::Build(layer, kObjectName, {600, 460}, palette);
  auto& dialog = popup.Object().AddComponent<ContactPopup>();
  SceneObject& content = *popup.content.Get();

  SceneObject& title = UiKit::Element(content, "Title");
  Layout::Pin(title, Anchor::Top, {520, 70}, {0, 40});
  UiKit::Label(title, "Contact us", 40, palette.text, FontFace::SemiBold);
  SceneObject& message = UiKit::Element(content, "Message");
  Layout::Pin(message, Anchor::Top, {520, 160}, {0, 120});
  UiKit::Label(message,
               "A question, an idea or something that does not work? Write to us at " +
                   Settings::Current().contactAddress + ".",
               28, palette.textDim);

  SceneObject& cancel = UiKit::Element(content, "CancelButton");
  Layout::Pin(cancel, Anchor::Bottom, {230, 84}, {-130, 40});
  UiKit::TextButton(cancel, "Cancel", palette.control, palette.text).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnCancelButtonClicked();
  });
  SceneObject& mail = UiKit::Element(content, "MailButton");
  Layout::Pin(mail, Anchor::Bottom, {230, 84}, {130, 40});
  UiKit::ThemedTextButton(mail, "Write e-mail", UiColor::PRIMARY).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnMailButtonClicked();
  });
  return dialog;
}

}  // namespace tumbo
