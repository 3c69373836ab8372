// The result view's look: the kind picker over the pager, and the templates of its pages and
// pickers, with the bindings of their buttons.

#include "platform/ui/ArrowKeySteps.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/TouchTarget.h"
#include "rulescreens/detail/CombinationFrame.h"
#include "rulescreens/detail/DicePicker.h"
#include "rulescreens/detail/DieImage.h"
#include "rulescreens/detail/DiePicker.h"
#include "rulescreens/detail/ResultView.h"
#include "rulescreens/detail/RulePicker.h"
#include "rulescreens/detail/SumFrame.h"
#include "rulescreens/detail/SumPicker.h"

namespace tumbo {

using Layout::Anchor;

namespace {

// The faces' arrows and the count's buttons look this big; each takes presses over kMinTouch.
constexpr float kArrowSize = 64.0f;
constexpr float kDicePickerWidth = 6 * DiePicker::kWidth + kMinTouch;

template <class T>
void Bind(Button& button, T& owner, void (T::*handler)()) {
  button.onClick.Subscribe(owner, [&owner, handler] { (owner.*handler)(); });
}

// The explanation at the top of a page.
void PageText(SceneObject& frame, const UiPalette& palette) {
  SceneObject& display = UiKit::Element(frame, "RuleDisplay");
  Layout::Pin(display, Anchor::Top, {560, 120}, {0, 6});
  SceneObject& text = UiKit::Fill(display, "Text");
  Text& t = UiKit::Label(text, "", 28, palette.textDim);
  t.lineSpacing = 1.1f;
}

void SumPickerTemplate(SceneObject& frame, const UiPalette& palette) {
  SceneObject& o = UiKit::Element(frame, "SumPicker");
  Layout::Pin(o, Anchor::Top, {520, 150}, {0, 150});
  auto& picker = o.AddComponent<SumPicker>();
  SceneObject& minus = UiKit::Element(o, "MinusButton");
  Layout::Pin(minus, Anchor::Left, {100, 100}, {20, 0});
  Button& minusButton = UiKit::ThemedIconButton(minus, "remove", UiColor::ACCENT);
  Bind(minusButton, picker, &SumPicker::OnMinusButtonClicked);
  SceneObject& display = UiKit::Element(o, "Display");
  Layout::Pin(display, Anchor::Center, {260, 150});
  UiKit::Label(display, "", 110, palette.text, FontFace::Bold);
  SceneObject& plus = UiKit::Element(o, "PlusButton");
  Layout::Pin(plus, Anchor::Right, {100, 100}, {20, 0});
  Button& plusButton = UiKit::ThemedIconButton(plus, "add", UiColor::ACCENT);
  Bind(plusButton, picker, &SumPicker::OnPlusButtonClicked);
  ArrowKeySteps::On(o, ArrowKeySteps::Axis::Horizontal, plusButton, minusButton);
}

void DiePickerTemplate(SceneObject& o, const UiPalette& palette) {
  o.AddComponent<RectTransform>();
  Layout::Pin(o, Anchor::Center, {DiePicker::kWidth, 210});
  auto& picker = o.AddComponent<DiePicker>();
  SceneObject& plus = UiKit::Element(o, "PlusButton");
  Layout::Pin(plus, Anchor::Top, {kArrowSize, kArrowSize});
  Button& plusButton = UiKit::IconButton(plus, "expand_less", palette.control, palette.text, 44);
  Bind(plusButton, picker, &DiePicker::OnPlusButtonClicked);
  DieImage::Build(o, "DieImage", 60);
  SceneObject& minus = UiKit::Element(o, "MinusButton");
  Layout::Pin(minus, Anchor::Bottom, {kArrowSize, kArrowSize});
  Button& minusButton = UiKit::IconButton(minus, "expand_more", palette.control, palette.text, 44);
  Bind(minusButton, picker, &DiePicker::OnMinusButtonClicked);
  ArrowKeySteps::On(o, ArrowKeySteps::Axis::Vertical, plusButton, minusButton);
}

void DicePickerTemplate(SceneObject& frame, const UiPalette& palette) {
  // Six die pickers a finger wide each and the count's buttons beside them would take more than
  // the page's width: the count's + and - stand in a column at the row's right end instead, in
  // line with the faces' arrows (DicePicker places the row and the column).
  SceneObject& o = UiKit::Element(frame, "DicePicker");
  Layout::Pin(o, Anchor::Top, {kDicePickerWidth, 210}, {0, 116});
  auto& picker = o.AddComponent<DicePicker>();
  picker.diePickerTemplate = [palette](SceneObject& root) { DiePickerTemplate(root, palette); };
  SceneObject& row = UiKit::Element(o, "Row");
  Layout::Pin(row, Anchor::Center, {DiePicker::kWidth, 210});
  SceneObject& plus = UiKit::Element(o, "PlusButton");
  Layout::Pin(plus, Anchor::Top, {kArrowSize, kArrowSize});
  Bind(UiKit::ThemedIconButton(plus, "add", UiColor::ACCENT, 40), picker, &DicePicker::OnPlusButtonClicked);
  SceneObject& minus = UiKit::Element(o, "MinusButton");
  Layout::Pin(minus, Anchor::Bottom, {kArrowSize, kArrowSize});
  Bind(UiKit::ThemedIconButton(minus, "remove", UiColor::ACCENT, 40), picker, &DicePicker::OnMinusButtonClicked);
  // What the two round buttons do: more or fewer faces.
  SceneObject& caption = UiKit::Element(frame, "FacesCaption");
  Layout::Pin(caption, Anchor::Top, {560, 30}, {0, 326});
  UiKit::Label(caption, "- and + set how many dice must show a face", 22, palette.textDim);
}

}  // namespace

ResultView& ResultView::Build(SceneObject& parent, const UiPalette& palette) {
  SceneObject& o = UiKit::Element(parent, "ResultView");
  auto& view = o.AddComponent<ResultView>();
  view.combinationFrameTemplate = [palette](SceneObject& root) {
    root.AddComponent<RectTransform>().Stretch();
    PageText(root, palette);
    DicePickerTemplate(root, palette);
    root.AddComponent<CombinationFrame>();
  };
  view.sumFrameTemplate = [palette](SceneObject& root) {
    root.AddComponent<RectTransform>().Stretch();
    PageText(root, palette);
    SumPickerTemplate(root, palette);
    root.AddComponent<SumFrame>();
  };

  // The kind picker: previous, the kind's name, next.
  SceneObject& pickerObject = UiKit::Element(o, "RulePicker");
  Layout::Pin(pickerObject, Anchor::Top, {640, 96});
  UiKit::Panel(pickerObject, palette.surface, 48);
  auto& picker = pickerObject.AddComponent<RulePicker>();
  SceneObject& previous = UiKit::Element(pickerObject, "PreviousButton");
  Layout::Pin(previous, Anchor::Left, {80, 80}, {8, 0});
  Button& previousButton = UiKit::IconButton(previous, "chevron_left", palette.control, palette.text, 52);
  Bind(previousButton, picker, &RulePicker::OnPreviousButtonClicked);
  SceneObject& display = UiKit::Element(pickerObject, "Display");
  Layout::Pin(display, Anchor::Center, {440, 80});
  UiKit::Label(display, "", 38, palette.text, FontFace::SemiBold);
  SceneObject& next = UiKit::Element(pickerObject, "NextButton");
  Layout::Pin(next, Anchor::Right, {80, 80}, {8, 0});
  Button& nextButton = UiKit::IconButton(next, "chevron_right", palette.control, palette.text, 52);
  Bind(nextButton, picker, &RulePicker::OnNextButtonClicked);
  ArrowKeySteps::On(pickerObject, ArrowKeySteps::Axis::Horizontal, nextButton, previousButton);

  // The pager: clipped to its own rectangle; the holders one strip width apart.
  SceneObject& sliderObject = UiKit::Element(o, "Slider");
  Layout::Fill(sliderObject, {.top = 112});
  sliderObject.AddComponent<RectMask>();
  auto& slider = sliderObject.AddComponent<Slider>();
  slider.shouldLoop = true;
  SceneObject& content = UiKit::Fill(sliderObject, "Content");
  UiKit::Fill(content, "MiddleFrame");
  UiKit::Fill(content, "LeftFrame").RequireComponent<RectTransform>().SetAnchors({-1, 0}, {0, 1});
  UiKit::Fill(content, "RightFrame").RequireComponent<RectTransform>().SetAnchors({1, 0}, {2, 1});
  return view;
}

}  // namespace tumbo
