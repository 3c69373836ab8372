// The no-connection dialog: a title, a line of explanation, retry and cancel.

#include "platform/ui/Layout.h"
#include "dialogs/NoConnectionPopup.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

NoConnectionPopup& NoConnectionPopup::Build(SceneObject& layer, const UiPalette& palette) {
  Popup& popup = Popup::Build(layer, "NoConnectionPopup", {600, 420}, palette);
  auto& dialog = popup.Object().AddComponent<NoConnectionPopup>();
  SceneObject& content = *popup.content.Get();

  SceneObject& title = UiKit::Element(content, "Title");
  Layout::Pin(title, Anchor::Top, {520, 70}, {0, 40});
  UiKit::Label(title, "No connection", 40, palette.text, FontFace::SemiBold);
  SceneObject& message = UiKit::Element(content, "Message");
  Layout::Pin(message, Anchor::Top, {520, 120}, {0, 120});
  UiKit::Label(message, "The video could not be loaded. Check your connection and try again.", 28, palette.textDim);

  SceneObject& cancel = UiKit::Element(content, "CancelButton");
  Layout::Pin(cancel, Anchor::Bottom, {230, 84}, {-130, 40});
  UiKit::TextButton(cancel, "Cancel", palette.control, palette.text).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnCancelClicked();
  });
  SceneObject& retry = UiKit::Element(content, "RetryButton");
  Layout::Pin(retry, Anchor::Bottom, {230, 84}, {130, 40});
  UiKit::ThemedTextButton(retry, "Retry", UiColor::PRIMARY).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnRetryClicked();
  });
  return dialog;
}

}  // namespace tumbo
