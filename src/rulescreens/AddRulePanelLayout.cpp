// The add-rule screen's look, top to bottom: back and title, the dice count, the trigger zone
// with its help button and sentence, the result view, and the save button.

#include "platform/ui/ArrowKeySteps.h"
#include "platform/ui/Layout.h"
#include "shell/ScreenLayout.h"
#include "onboarding/TourControls.h"
#include "rulescreens/AddRulePanel.h"
#include "rulescreens/detail/AmountPicker.h"
#include "rulescreens/detail/ResultView.h"
#include "shell/ScreenTable.h"
#include "rulescreens/detail/TriggerPicker.h"

namespace tumbo {

using Layout::Anchor;

namespace {

// The page under the header, from its top (canvas units): the dice count, the trigger zone, the
// result view down to the save button. It scrolls when the screen is shorter.
constexpr float kAmountTop = 20;
constexpr float kTriggerTop = 186;
constexpr float kResultTop = 482;
constexpr float kSaveRoom = 150;
constexpr float kSideMargin = 40;
// The zone's picker and its help button side by side (the pair a little left of the middle).
constexpr float kPickerWidth = 380;
constexpr float kHelpSize = 84;
constexpr float kPickerGap = 8;

SceneObject& SectionLabel(SceneObject& parent, std::string name, std::string text, float top, const UiPalette& palette) {
  SceneObject& o = UiKit::Element(parent, std::move(name));
  Layout::Edge(o, Layout::Side::Top, 40).anchoredPosition.y = -top;
  UiKit::Label(o, std::move(text), 26, palette.textDim, FontFace::SemiBold);
  return o;
}

}  // namespace

void AddRulePanel::Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
  auto& panel = screen.AddComponent<AddRulePanel>();
  auto bind = [&panel](Button& b, void (AddRulePanel::*handler)()) {
    b.onClick.Subscribe(panel, [&panel, handler] { (panel.*handler)(); });
  };
  UiKit::Panel(screen, palette.screen);
  SceneObject& page = ScreenLayout::Body(
      screen, [](float width) { return kResultTop + 48 + ResultView::MinHeight(width - 2 * kSideMargin) + kSaveRoom; });

  // Made first, so its frames exist when the amount picker sets its first count.
  SectionLabel(page, "ResultLabel", "WHAT THE DICE WILL SHOW", kResultTop, palette);
  ResultView& result = ResultView::Build(page, palette);
  Layout::Fill(result.Object(), {.left = kSideMargin, .right = kSideMargin, .top = kResultTop + 48, .bottom = kSaveRoom});

  SceneObject& title = UiKit::Element(screen, "Title");
  Layout::Edge(title, Layout::Side::Top, 90, {130, 130}).anchoredPosition.y = -40;
  UiKit::Label(title, std::string(entry.title), 44, palette.text, FontFace::SemiBold).minFontSize = 30;
  SceneObject& exit = UiKit::Element(screen, "ExitButton");
  Layout::Pin(exit, Anchor::TopLeft, {88, 88}, {26, 41});
  Button& back = UiKit::IconButton(exit, "arrow_back", palette.control, palette.text);
  bind(back, &AddRulePanel::OnExitButtonClicked);
  panel.backButton = &back;
  TourControls::Of(screen.GetScene()).HandHidden(TourControl::AddRuleExit, exit);

  // The dice count.
  SectionLabel(page, "AmountLabel", "NUMBER OF DICE", kAmountTop, palette);
  SceneObject& amountObject = UiKit::Element(page, "AmountPicker");
  Layout::Pin(amountObject, Anchor::Top, {400, 100}, {0, kAmountTop + 46});
  auto& amount = amountObject.AddComponent<AmountPicker>();
  SceneObject& minus = UiKit::Element(amountObject, "MinusButton");
  Layout::Pin(minus, Anchor::Left, {92, 92});
  Button& minusButton = UiKit::ThemedIconButton(minus, "remove", UiColor::ACCENT);
  minusButton.onClick.Subscribe(amount, [&amount] { amount.OnMinusButtonClicked(); });
  SceneObject& display = UiKit::Element(amountObject, "Display");
  Layout::Pin(display, Anchor::Center, {180, 100});
  UiKit::Label(display, "", 72, palette.text, FontFace::Bold);
  SceneObject& plus = UiKit::Element(amountObject, "PlusButton");
  Layout::Pin(plus, Anchor::Right, {92, 92});
  Button& plusButton = UiKit::ThemedIconButton(plus, "add", UiColor::ACCENT);
  plusButton.onClick.Subscribe(amount, [&amount] { amount.OnPlusButtonClicked(); });
  ArrowKeySteps::On(amountObject, ArrowKeySteps::Axis::Horizontal, plusButton, minusButton);

  // The trigger zone: a button that cycles the zones, the help button beside it, the sentence.
  SceneObject& triggerView = UiKit::Element(page, "TriggerView");
  Layout::Edge(triggerView, Layout::Side::Top, 290, {kSideMargin, kSideMargin}).anchoredPosition.y = -kTriggerTop;
  SectionLabel(triggerView, "TriggerLabel", "TRIGGER ZONE", 0, palette);
  SceneObject& pickerObject = UiKit::Element(triggerView, "TriggerPicker");
  Layout::Pin(pickerObject, Anchor::Top, {kPickerWidth, 84}, {-40, 46});
  UiKit::TextButton(pickerObject, "", palette.control, palette.text, 32);
  auto& picker = pickerObject.AddComponent<TriggerPicker>();
  Button& cycleButton = pickerObject.RequireComponent<Button>();
  cycleButton.onClick.Subscribe(picker, [&picker] { picker.Next(); });
  ArrowKeySteps::On(pickerObject, ArrowKeySteps::Axis::Horizontal, cycleButton, cycleButton);
  SceneObject& cycle = UiKit::Element(pickerObject, "CycleIcon");
  Layout::Pin(cycle, Anchor::Right, {44, 44}, {22, 0});
  auto& cycleIcon = cycle.AddComponent<Icon>();
  cycleIcon.SetIcon("autorenew");
  cycleIcon.color = palette.textDim;
  SceneObject& help = UiKit::Element(triggerView, "TriggerHelpButton");
  Layout::Pin(help, Anchor::Top, {kHelpSize, kHelpSize}, {200, 46});
  bind(UiKit::IconButton(help, "help_outline", palette.control, palette.text, 48), &AddRulePanel::OnTriggerHelpButtonClicked);
  // On a narrow canvas the picker gives way and the pair is centred.
  Layout::OnResize(triggerView, [&pickerObject, &help](glm::vec2 size) {
    const float picker = Layout::AtMost(kPickerWidth, size.x - kHelpSize - kPickerGap);
    const float shift = picker < kPickerWidth ? 0.0f : 6.0f;
    const float left = -(picker + kPickerGap + kHelpSize) * 0.5f + shift;
    Layout::Pin(pickerObject, Anchor::Top, {picker, 84}, {left + picker * 0.5f, 46});
    Layout::Pin(help, Anchor::Top, {kHelpSize, kHelpSize}, {left + picker + kPickerGap + kHelpSize * 0.5f, 46});
  });
  SceneObject& sentence = UiKit::Element(triggerView, "TriggerDisplay");
  Layout::Edge(sentence, Layout::Side::Top, 150, {10, 10}).anchoredPosition.y = -140;
  SceneObject& sentenceText = UiKit::Fill(sentence, "Text");
  Text& words = UiKit::Label(sentenceText, "", 27, palette.text);
  words.lineSpacing = 1.1f;
  words.minFontSize = 20;

  SceneObject& save = UiKit::Element(page, "SaveButton");
  Layout::Pin(save, Anchor::Bottom, {420, 100}, {0, 36});
  bind(UiKit::ThemedTextButton(save, "Save rule", UiColor::PRIMARY, 34), &AddRulePanel::OnSaveButtonClicked);
}

}  // namespace tumbo
