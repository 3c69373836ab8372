// The result view's look: the kind picker over the pager, and the templates of its pages and
// pickers, with the bindings of their buttons.

#include <algorithm>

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
constexpr float kSumPickerWidth = 520;
// Six pickers a finger apart and the count's column beside them.
constexpr float kDicePickerWidth = 6 * DiePicker::kWidth + kMinTouch;
// On a narrower page the six pickers keep this much room to each side.
constexpr float kNarrowMargin = 20;

template <class T>
void Bind(Button& button, T& owner, void (T::*handler)()) {
  button.onClick.Subscribe(owner, [&owner, handler] { (owner.*handler)(); });
}

// The explanation at the top of a page.
void PageText(SceneObject& frame, const UiPalette& palette) {
  SceneObject& display = UiKit::Element(frame, "RuleDisplay");
  Layout::Edge(display, Layout::Side::Top, 120, {40, 40}).anchoredPosition.y = -6;
  SceneObject& text = UiKit::Fill(display, "Text");
  Text& t = UiKit::Label(text, "", 28, palette.textDim);
  t.lineSpacing = 1.1f;
  t.minFontSize = 20;
}

void SumPickerTemplate(SceneObject& frame, const UiPalette& palette) {
  SceneObject& o = UiKit::Element(frame, "SumPicker");
  Layout::Pin(o, Anchor::Top, {kSumPickerWidth, 150}, {0, 150});
  Layout::OnResize(frame, [&o](glm::vec2 size) { UiKit::RectOf(o).sizeDelta.x = Layout::AtMost(kSumPickerWidth, size.x); });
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
  Layout::Edge(caption, Layout::Side::Top, 30, {40, 40}).anchoredPosition.y = -326;
  UiKit::Label(caption, "- and + set how many dice must show a face", 22, palette.textDim).minFontSize = 16;
  // Six faces and the count's column need the whole width; on a narrower canvas (a larger
  // interface) the pickers close up and the count's buttons go under the faces, one at each end of
  // the caption.
  Layout::OnResize(frame, [&picker, &o, &row, &minus, &plus, &caption](glm::vec2 size) {
    const bool beside = size.x >= kDicePickerWidth;
    picker.countInColumn = beside;
    picker.pitch = beside ? DiePicker::kWidth : std::min(DiePicker::kWidth, (size.x - 2 * kNarrowMargin) / 6);
    Layout::Pin(row, beside ? Anchor::Center : Anchor::Top, {UiKit::RectOf(row).sizeDelta.x, 210});
    Layout::Pin(o, Anchor::Top, {Layout::AtMost(kDicePickerWidth, size.x), beside ? 210.0f : 300.0f}, {0, 116});
    Layout::Pin(plus, beside ? Anchor::Top : Anchor::BottomRight, {kArrowSize, kArrowSize});
    Layout::Pin(minus, beside ? Anchor::Bottom : Anchor::BottomLeft, {kArrowSize, kArrowSize});
    Layout::Edge(caption, Layout::Side::Top, beside ? 30.0f : 60.0f, beside ? glm::vec2{40, 40} : glm::vec2{90, 90}).anchoredPosition.y =
        beside ? -326.0f : -346.0f;
    picker.PositionChildren();
  });
}

}  // namespace

float ResultView::MinHeight(float width) { return 112.0f + (width >= kDicePickerWidth ? 358.0f : 416.0f); }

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
  Layout::Edge(pickerObject, Layout::Side::Top, 96);
  UiKit::Panel(pickerObject, palette.surface, 48);
  auto& picker = pickerObject.AddComponent<RulePicker>();
  SceneObject& previous = UiKit::Element(pickerObject, "PreviousButton");
  Layout::Pin(previous, Anchor::Left, {80, 80}, {8, 0});
  Button& previousButton = UiKit::IconButton(previous, "chevron_left", palette.control, palette.text, 52);
  Bind(previousButton, picker, &RulePicker::OnPreviousButtonClicked);
  SceneObject& display = UiKit::Element(pickerObject, "Display");
  Layout::Fill(display, {.left = 100, .right = 100, .top = 8, .bottom = 8});
  UiKit::Label(display, "", 38, palette.text, FontFace::SemiBold).minFontSize = 26;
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
