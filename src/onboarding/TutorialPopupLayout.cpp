// The tutorial offer: the headline, a line on what the pass shows, skip and the tutorial button.

#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "onboarding/TutorialPopup.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

TutorialPopup& TutorialPopup::Build(SceneObject& layer, const UiPalette& palette) {
  Popup& popup = Popup::Build(layer, kObjectName, {620, 480}, palette);
  auto& dialog = popup.Object().AddComponent<TutorialPopup>();
  SceneObject& content = *popup.content.Get();

  SceneObject& title = UiKit::Element(content, "Title");
  Layout::Pin(title, Anchor::Top, {560, 70}, {0, 40});
  dialog.topText = &UiKit::Label(title, kWelcomeText, 40, palette.text, FontFace::SemiBold);
  SceneObject& message = UiKit::Element(content, "Message");
  Layout::Pin(message, Anchor::Top, {540, 160}, {0, 124});
  UiKit::Label(message,
               "These dice can do more than they show. A short guided tour shows you how to make the next roll "
               "come out the way you want.",
               28, palette.textDim);

  SceneObject& skip = UiKit::Element(content, "SkipButton");
  Layout::Pin(skip, Anchor::Bottom, {240, 88}, {-135, 40});
  UiKit::TextButton(skip, "Skip", palette.control, palette.text).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnSkipButtonClicked();
  });
  SceneObject& tutorial = UiKit::Element(content, "TutorialButton");
  Layout::Pin(tutorial, Anchor::Bottom, {240, 88}, {135, 40});
  UiKit::ThemedTextButton(tutorial, "Show me", UiColor::PRIMARY).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnTutorialButtonClicked();
  });
  return dialog;
}

}  // namespace tumbo
