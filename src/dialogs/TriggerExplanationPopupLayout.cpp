// The trigger explanation: what a zone is, where the four are, how to arm one, and OK.

#include "dialogs/DialogCard.h"
#include "dialogs/TriggerExplanationPopup.h"
#include "platform/ui/Text.h"
#include "shell/Popup.h"

namespace tumbo {

// Assembles the explanation from a generic card and then adds this component to the card's own
// popup object. Sharing that object matters, because Initialize looks for the Popup beside the
// component rather than somewhere below it.
TriggerExplanationPopup& TriggerExplanationPopup::Build(SceneObject& layer, const UiPalette& palette) {
  DialogCard card = DialogCard::Build(
      layer,
      {.name = "TriggerExplanationPopup",
       .size = {640, 960},
       .title = "Trigger zones",
       .message = "A trigger zone is an invisible spot on the rolling screen that arms one of your rules.\n\n"
                  "There are four: Bottom Left and Bottom Right, just to the left and to the right of the "
                  "ROLL button, and Top Left and Top Right, along the left and right sides of the rolling "
                  "area above it.\n\n"
                  "Before you roll, press and hold a zone for half a second. The next roll then follows "
                  "the rule you made for that zone and for the number of dice on the table.\n\n"
                  "Nothing on the screen changes when you press a zone, so nobody watching can tell.",
       .messageHeight = 660,
       .buttons = {{"OkButton", "OK", UiColor::PRIMARY}}},
      palette);
  // Set on the finished label because the card's description has no field here for alignment or
  // line spacing. The text is several paragraphs long and reads from the top left.
  card.message->alignment = TextAlign::UpperLeft;
  card.message->lineSpacing = 1.12f;
  auto& dialog = card.popup->Object().AddComponent<TriggerExplanationPopup>();
  // 0 is the position of OkButton in the buttons list above, so a button inserted before it would
  // shift this number.
  card.OnClick(0, dialog, [&dialog] { dialog.OnOkClicked(); });
  return dialog;
}

}  // namespace tumbo
