// The consent dialog: a title, the data view, and the two answers.

#include "dialogs/DialogCard.h"
#include "platform/ui/Layout.h"
#include "dialogs/ConsentPopup.h"
#include "dialogs/detail/DataView.h"
#include "shell/Popup.h"

namespace tumbo {

// Builds the dialog closed and without its Popup taken: the component goes on the popup's own
// object, where Initialize later looks for it, and Open asserts until that has happened.
ConsentPopup& ConsentPopup::Build(SceneObject& layer, const UiPalette& palette) {
  DialogCard card = DialogCard::Build(layer,
                                      {.name = kObjectName,
                                       .size = {640, 1000},
                                       .title = "Your data, your choice",
                                       .buttons = {{"PersonalizedButton", "Personalised ads", UiColor::PRIMARY},
                                                   {"NonPersonalizedButton", "Non-personalised ads"}},
                                       .stacked = true},
                                      palette);
  Popup& popup = *card.popup;
  auto& dialog = popup.Object().AddComponent<ConsentPopup>();

  SceneObject& body = UiKit::Element(*card.content, "Body");
  // Fills the free band of the card. With no message and two stacked buttons, bodyTop is 40 + 70 +
  // 10 + 16 = 136 and bodyBottom is 40 + 194 + 16 = 250, so 614 of the 1000 units of height
  // remain.
  Layout::Fill(body, {.left = DialogCard::kMargin, .right = DialogCard::kMargin, .top = card.bodyTop, .bottom = card.bodyBottom});
  dialog.dataView = &DataView::Build(body, palette);
  // The page switch's cover takes the colour of the opened box.
  const glm::vec4 box = popup.hideOverlay->color;
  // Alpha is forced to 1 so that the cover hides the page beneath it even if the box colour is
  // translucent.
  dialog.dataView->backgroundColor = {box.r, box.g, box.b, 1.0f};

  // Indexes follow the order of .buttons above; swapping entries there without swapping these
  // would store the opposite choice.
  card.OnClick(0, dialog, [&dialog] { dialog.OnPersonalizedButtonClicked(); });
  card.OnClick(1, dialog, [&dialog] { dialog.OnNonPersonalizedButtonClicked(); });
  return dialog;
}

}  // namespace tumbo
