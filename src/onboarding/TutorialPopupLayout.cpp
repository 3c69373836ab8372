// The tutorial offer: the headline, a line on what the pass shows, skip and the tutorial button.

#include "dialogs/DialogCard.h"
#include "onboarding/TutorialPopup.h"
#include "shell/Popup.h"

namespace tumbo {

// Initialize looks for a Popup on its own object, so the component is added to the object that
// already carries the card's popup.
TutorialPopup& TutorialPopup::Build(SceneObject& layer, const UiPalette& palette) {
  DialogCard card = DialogCard::Build(layer,
                                      {.name = kObjectName,
                                       .size = {620, 480},
                                       .title = kWelcomeText,
                                       .message = "These dice can do more than they show. A short guided tour shows you "
                                                  "how to make the next roll come out the way you want.",
                                       .messageHeight = 160,
                                       .buttons = {{"SkipButton", "Skip"}, {"TutorialButton", "Show me", UiColor::PRIMARY}}},
                                      palette);
  auto& dialog = card.popup->Object().AddComponent<TutorialPopup>();
  // Open writes the headline through this pointer, so the title given above is only the starting
  // text.
  dialog.topText = card.title;
  // The indices follow the order of the buttons list: 0 is Skip, 1 is Show me. The lambdas hold a
  // reference to the dialog and must not run after it is gone.
  card.OnClick(0, dialog, [&dialog] { dialog.OnSkipButtonClicked(); });
  card.OnClick(1, dialog, [&dialog] { dialog.OnTutorialButtonClicked(); });
  return dialog;
}

}  // namespace tumbo
