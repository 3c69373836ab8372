// The replace dialog: a question, the stored rule's card, cancel and replace.

#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "rulescreens/detail/RuleDisplay.h"
#include "rulescreens/RuleReplacePopup.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

RuleReplacePopup& RuleReplacePopup::Build(SceneObject& layer, const UiPalette& palette) {
  Popup& popup = Popup::Build(layer, "RuleReplacePopup", {640, 640}, palette);
  auto& dialog = popup.Object().AddComponent<RuleReplacePopup>();
  SceneObject& content = *popup.content.Get();

  SceneObject& title = UiKit::Element(content, "Title");
  Layout::Pin(title, Anchor::Top, {560, 70}, {0, 36});
  UiKit::Label(title, "Replace this rule?", 40, palette.text, FontFace::SemiBold);
  SceneObject& message = UiKit::Element(content, "Message");
  Layout::Pin(message, Anchor::Top, {560, 110}, {0, 110});
  UiKit::Label(message, "You already have a rule for this number of dice and this trigger zone. Only one can be used.",
               27, palette.textDim)
      .lineSpacing = 1.1f;

  SceneObject& card = UiKit::Element(content, "RuleDisplay");
  RuleDisplay::Build(card, palette, 560);
  Layout::Pin(card, Anchor::Top, {560, RuleDisplay::kHeight}, {0, 228});
  dialog.ruleDisplay = &card.RequireComponent<RuleDisplay>();

  SceneObject& cancel = UiKit::Element(content, "CancelButton");
  Layout::Pin(cancel, Anchor::Bottom, {250, 88}, {-140, 40});
  UiKit::TextButton(cancel, "Cancel", palette.control, palette.text).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnCancelClicked();
  });
  SceneObject& replace = UiKit::Element(content, "ReplaceButton");
  Layout::Pin(replace, Anchor::Bottom, {250, 88}, {140, 40});
  UiKit::ThemedTextButton(replace, "Replace", UiColor::WARN).onClick.Subscribe(dialog, [&dialog] {
    dialog.OnReplaceClicked();
  });
  return dialog;
}

}  // namespace tumbo
