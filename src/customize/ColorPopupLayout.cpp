// The colour popup's look: the picker, the swatch with the colour's code and the select button;
// the open and close animations of its animator.

#include "platform/tween/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "customize/ColorPopup.h"
#include "customize/detail/ColorPreview.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

namespace {

constexpr float kGrow = 0.3333f, kSettle = 0.08333f;
const glm::vec3 kSmall{0.3f, 0.3f, 1.0f}, kLarge{1.05f, 1.05f, 1.0f}, kFull{1.0f, 1.0f, 1.0f};

}  // namespace

ColorPopup& ColorPopup::Build(SceneObject& layer, const UiPalette& palette) {
  Popup& frame = Popup::Build(layer, kObjectName, kBoxSize, palette);
  frame.dialog->RequireComponent<Image>().color.a = 1.0f;  // the picker needs a calm, opaque ground
  SceneObject& root = frame.Object();
  auto& popup = root.AddComponent<ColorPopup>();
  popup.overlay = frame.overlay.Get();
  popup.dialog = frame.dialog.Get();
  SceneObject& content = *frame.content.Get();

  SceneObject& title = UiKit::Element(content, "Title");
  Layout::Pin(title, Anchor::Top, {520, 60}, {0, 30});
  UiKit::Label(title, "Choose a colour", 34, palette.text, FontFace::SemiBold);

  SceneObject& pickerObject = UiKit::Element(content, "ColorPicker");
  Layout::Pin(pickerObject, Anchor::Top, {470, 470}, {0, 104});
  auto& picker = pickerObject.AddComponent<ColorPicker>();
  popup.colorPicker = &picker;

  SceneObject& swatch = UiKit::Element(content, "ColorPreview");
  Layout::Pin(swatch, Anchor::BottomLeft, {250, 96}, {40, 44});
  Image& swatchImage = UiKit::Panel(swatch, {1, 1, 1, 1}, 48);
  swatchImage.raycastTarget = false;
  SceneObject& code = UiKit::Fill(swatch, "Code");
  Text& codeText = UiKit::Label(code, "", 28, {0, 0, 0, 1}, FontFace::Medium);
  codeText.raycastTarget = false;
  auto& preview = swatch.AddComponent<ColorPreview>();
  preview.previewGraphic = &swatchImage;
  preview.contrastGraphic = &codeText;
  preview.colorPicker = &picker;

  SceneObject& select = UiKit::Element(content, "SelectButton");
  Layout::Pin(select, Anchor::BottomRight, {250, 96}, {40, 44});
  UiKit::ThemedTextButton(select, "Select", UiColor::PRIMARY, 32).onClick.Subscribe(popup, [&popup] {
    popup.OnSelectButtonClicked();
  });

  // The animations: the box grows in with a small overshoot and shrinks away the same way.
  auto& animator = root.AddComponent<Animator>();
  SceneObject* box = frame.dialog.Get();
  animator.AddState("Closed", {});
  // Every scale relative to the box's fit to the safe area (smaller only on a small canvas).
  auto fit = [&frame] { return glm::vec3(frame.FitScale(), frame.FitScale(), 1.0f); };
  animator.AddState("Open", [box, fit](Scene& scene) {
    box->transform().SetLocalScale(kSmall * fit());
    Sequence s = Tweens::NewSequence(scene);
    s.Append(Tweens::Scale(*box, kLarge * fit(), kGrow).SetEase(Ease::Smooth));
    s.Append(Tweens::Scale(*box, kFull * fit(), kSettle).SetEase(Ease::Smooth));
    return s;
  });
  animator.AddState("Closing", [box, fit, &popup](Scene& scene) {
    Sequence s = Tweens::NewSequence(scene);
    s.Append(Tweens::Scale(*box, kLarge * fit(), kSettle).SetEase(Ease::Smooth));
    s.Append(Tweens::Scale(*box, kSmall * fit(), kGrow).SetEase(Ease::Smooth));
    s.AppendCallback([&popup] { popup.OnClosedAnimationFinished(); });
    return s;
  });
  const int trigger = TriggerPopup();
  animator.AddTransition("Closed", "Open", trigger);
  animator.AddTransition("Open", "Closing", trigger);
  animator.AddTransition("Closing", "Open", trigger);
  return popup;
}

}  // namespace tumbo
