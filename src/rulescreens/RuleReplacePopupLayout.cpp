// The replace dialog: a question, the stored rule's card, cancel and replace.

#include "dialogs/DialogCard.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "rulescreens/detail/RuleDisplay.h"
#include "rulescreens/RuleReplacePopup.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

// Puts the component on the popup's own object, because Initialize looks for the Popup there.
// Initialize is not called here, so it still has to run before the first Open.
RuleReplacePopup& RuleReplacePopup::Build(SceneObject& layer, const UiPalette& palette) {
  DialogCard frame = DialogCard::Build(
      layer,
      {.name = "RuleReplacePopup",
       .size = {640, 640},
       .title = "Replace this rule?",
       .message = "You already have a rule for this number of dice and this trigger zone. Only one can be used.",
       .messageHeight = 110,
       .buttons = {{"CancelButton", "Cancel"}, {"ReplaceButton", "Replace", UiColor::WARN}}},
      palette);
  frame.message->lineSpacing = 1.1f;
  auto& dialog = frame.popup->Object().AddComponent<RuleReplacePopup>();

  SceneObject& card = UiKit::Element(*frame.content, "RuleDisplay");
  RuleDisplay::Build(card, palette, 560);
  // The card hangs from the top at `bodyTop`, the offset the frame hands back; its 560 units of
  // the dialog's 640 leave 40 on each side.
  Layout::Pin(card, Anchor::Top, {560, RuleDisplay::kHeight}, {0, frame.bodyTop});
  dialog.ruleDisplay = &card.RequireComponent<RuleDisplay>();

  // The indices follow the order of `.buttons` above, 0 for cancel and 1 for replace; reordering
  // that list alone would swap the two answers.
  frame.OnClick(0, dialog, [&dialog] { dialog.OnCancelClicked(); });
  frame.OnClick(1, dialog, [&dialog] { dialog.OnReplaceClicked(); });
  return dialog;
}

}  // namespace tumbo
