// The trigger explanation: what a zone is, where the four are, how to arm one, and OK.

#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "dialogs/TriggerExplanationPopup.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

TriggerExplanationPopup& TriggerExplanationPopup::Build(SceneObject& layer, const UiPalette& palette) {
  Popup& popup = Popup::Build(layer, "TriggerExplanationPopup", {640, 960}, palette);
  auto& dialog = popup.Object().AddComponent<TriggerExplanationPopup>();
  SceneObject& content = *popup.content.Get();

  SceneObject& title = UiKit::Element(content, "Title");
  Layout::Pin(title, Anchor::Top, {560, 70}, {0, 36});
  UiKit::Label(title, "Trigger zones", 40, palette.text, FontFace::SemiBold);

  SceneObject& body = UiKit::Element(content, "Message");
  Layout::Pin(body, Anchor::Top, {560, 660}, {0, 124});
  Text& text = UiKit::Label(body,
                            "A trigger zone is an invisible spot on the rolling screen that arms one of your rules.\n\n"
                            "There are four: Bottom Left and Bottom Right, just to the left and to the right of the "
                            "ROLL button, and Top Left and Top Right, along the left and right sides of the rolling "
                            "area above it.\n\n"
                            "Before you roll, press and hold a zone for half a second. The next roll then follows "
                            "the rule you made for that zone and for the number of dice on the table.\n\n"
                            "Nothing on the screen changes when you press a zone, so nobody watching can tell.",
                            28, palette.textDim, FontFace::Regular, TextAlign::UpperLeft);
  text.lineSpacing = 1.12f;

  SceneObject& ok = UiKit::Element(content, "OkButton");
  Layout::Pin(ok, Anchor::Bottom, {260, 88}, {0, 40});
  UiKit::ThemedTextButton(ok, "OK", UiColor::PRIMARY).onClick.Subscribe(dialog, [&dialog] { dialog.OnOkClicked(); });
  return dialog;
}

}  // namespace tumbo
