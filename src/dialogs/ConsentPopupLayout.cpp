// The consent dialog: a title, the data view, and the two answers.

#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "dialogs/ConsentPopup.h"
#include "dialogs/detail/DataView.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

ConsentPopup& ConsentPopup::Build(SceneObject& layer, const UiPalette& palette) {
  Popup& popup = Popup::Build(layer, kObjectName, {640, 1000}, palette);
  auto& dialog = popup.Object().AddComponent<ConsentPopup>();
  SceneObject& content = *popup.content.Get();

  SceneObject& title = UiKit::Element(content, "Title");
  Layout::Pin(title, Anchor::Top, {560, 70}, {0, 36});
  UiKit::Label(title, "Your data, your choice", 40, palette.text, FontFace::SemiBold);

  SceneObject& body = UiKit::Element(content, "Body");
  Layout::Fill(body, {.left = 40, .right = 40, .top = 130, .bottom = 260});
  dialog.dataView = &DataView::Build(body, palette);
  // The page switch's cover takes the colour of the opened box.
  const glm::vec4 box = popup.hideOverlay->color;
  dialog.dataView->backgroundColor = {box.r, box.g, box.b, 1.0f};

  SceneObject& personalized = UiKit::Element(content, "PersonalizedButton");
  Layout::Pin(personalized, Anchor::Bottom, {560, 88}, {0, 150});
  UiKit::ThemedTextButton(personalized, "Personalised ads", UiColor::PRIMARY).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnPersonalizedButtonClicked();
  });
  SceneObject& plain = UiKit::Element(content, "NonPersonalizedButton");
  Layout::Pin(plain, Anchor::Bottom, {560, 88}, {0, 44});
  UiKit::TextButton(plain, "Non-personalised ads", palette.control, palette.text).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnNonPersonalizedButtonClicked();
  });
  return dialog;
}

}  // namespace tumbo
