// The dice-set editor's look: the window of the example die at the top (the screen's background
// is built around it, so the 3-D die shows through), the row of die buttons, the two colour
// buttons, the four effect buttons and the save button.

#include "look/DiceIcons.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TouchTarget.h"
#include "customize/detail/DiceIcon.h"
#include "customize/DiceSetInputPanel.h"
#include "customize/detail/DiceSetSelectors.h"
#include "shell/ScreenLayout.h"
#include "shell/ScreenTable.h"

namespace tumbo {

using Layout::Anchor;

namespace {

constexpr float kWindowTop = 150.0f, kWindowSize = 360.0f;

/// A band of the background: anchored to the top edge between the anchors' x, `top` down, `height` high.
void Band(SceneObject& screen, std::string name, float ax0, float ax1, float dx0, float dx1, float top, float height,
          const UiPalette& palette) {
  SceneObject& o = UiKit::Element(screen, std::move(name));
  auto& r = UiKit::RectOf(o);
  r.SetAnchors({ax0, 1}, {ax1, 1});
  r.pivot = {0, 1};
  r.anchoredPosition = {dx0, -top};
  r.sizeDelta = {dx1 - dx0, height};
  UiKit::Panel(o, palette.screen);
}

/// A rounded slot with a tappable button filling it; the button's own image is its select image.
SceneObject& Slot(SceneObject& parent, std::string name, glm::vec2 size, const UiPalette& palette) {
  SceneObject& slot = UiKit::Element(parent, std::move(name) + "Slot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  UiKit::Panel(slot, palette.surface, 22);
  SceneObject& button = UiKit::Fill(slot, std::string(slot.Name().substr(0, slot.Name().size() - 4)));
  UiKit::Panel(button, {0, 0, 0, 0}, 22).minHitSize = kMinTouchSize;
  auto& tap = button.AddComponent<Button>();
  tap.transition = Transition::None;
  return button;
}

}  // namespace

void DiceSetInputPanel::Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
  auto& panel = screen.AddComponent<DiceSetInputPanel>();
  // The background leaves the example's window open: a band above, one below, one on each side.
  Band(screen, "BackTop", 0, 1, 0, 0, 0, kWindowTop, palette);
  SceneObject& below = UiKit::Element(screen, "BackBottom");
  Layout::Fill(below, {.top = kWindowTop + kWindowSize});
  UiKit::Panel(below, palette.screen);
  Band(screen, "BackLeft", 0, 0.5f, 0, -kWindowSize * 0.5f, kWindowTop, kWindowSize, palette);
  Band(screen, "BackRight", 0.5f, 1, kWindowSize * 0.5f, 0, kWindowTop, kWindowSize, palette);
  SceneObject& window = UiKit::Element(screen, "ExampleWindow");
  Layout::Pin(window, Anchor::Top, {kWindowSize, kWindowSize}, {0, kWindowTop});
  Image& frame = UiKit::Panel(window, palette.control);
  frame.borderWidth = 3;
  frame.raycastTarget = false;
  panel.exampleWindow = &UiKit::RectOf(window);

  // The heading over the top band: way back (exit, the set goes back as it was) and save.
  SceneObject& title = UiKit::Element(screen, "Title");
  Layout::Pin(title, Anchor::Top, {360, 90}, {0, 40});
  UiKit::Label(title, std::string(entry.title), 44, palette.text, FontFace::SemiBold);
  SceneObject& exit = UiKit::Element(screen, "ExitButton");
  Layout::Pin(exit, Anchor::TopLeft, {88, 88}, {26, 41});
  Button& back = UiKit::IconButton(exit, "close", palette.control, palette.text);
  back.onClick.Subscribe(panel, [&panel] { panel.OnExitButtonClicked(); });
  panel.backButton = &back;

  // The die row: all dice, then dice 1 to 6.
  SceneObject& dice = UiKit::Element(screen, "DiceSelector");
  Layout::Pin(dice, Anchor::Top, {660, 96}, {0, kWindowTop + kWindowSize + 30});
  auto& selector = dice.AddComponent<DiceSelector>();
  panel.diceSelector = &selector;
  for (int i = -1; i < kDiceInSet; ++i) {
    SceneObject& b = Slot(dice, i < 0 ? "AllDiceButton" : "DiceButton" + std::to_string(i), {88, 88}, palette);
    auto& slotRect = UiKit::RectOf(*b.Parent());
    slotRect.anchorMin = slotRect.anchorMax = {0, 0.5f};
    slotRect.anchoredPosition = {44.0f + static_cast<float>(i + 1) * 95.0f, 0};
    auto& indexButton = b.AddComponent<DiceIndexButton>();
    indexButton.index = i;
    b.RequireComponent<Button>().onClick.Subscribe(indexButton, [&indexButton] { indexButton.OnClick(); });
    if (i < 0) {
      SceneObject& label = UiKit::Fill(b, "Label");
      UiKit::Label(label, "All", 30, palette.text, FontFace::SemiBold).raycastTarget = false;
    } else {
      SceneObject& icon = UiKit::Element(b, "DiceIcon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {58, 58});
      DiceIcon::Build(icon);
    }
  }

  // The two colours: the body (primary) and the pips (secondary).
  SceneObject& colors = UiKit::Element(screen, "DiceColorSelector");
  Layout::Pin(colors, Anchor::Top, {660, 110}, {0, kWindowTop + kWindowSize + 150});
  auto& colorSelector = colors.AddComponent<DiceColorSelector>();
  panel.diceColorSelector = &colorSelector;
  auto colorButton = [&](std::string name, std::string caption, Anchor side, void (DiceColorSelector::*handler)()) -> Image& {
    SceneObject& o = UiKit::Element(colors, std::move(name));
    Layout::Pin(o, side, {320, 110});
    Image& back = UiKit::Panel(o, palette.surface, 30);
    auto& b = o.AddComponent<Button>();
    b.targetGraphic = &back;
    b.onClick.Subscribe(colorSelector, [&colorSelector, handler] { (colorSelector.*handler)(); });
    SceneObject& text = UiKit::Element(o, "Label");
    Layout::Pin(text, Anchor::Left, {150, 60}, {28, 0});
    UiKit::Label(text, std::move(caption), 30, palette.text, FontFace::Medium, TextAlign::MiddleLeft);
    SceneObject& swatch = UiKit::Element(o, "Swatch");
    Layout::Pin(swatch, Anchor::Right, {110, 64}, {22, 0});
    Image& swatchImage = UiKit::Panel(swatch, {1, 1, 1, 1}, 32);
    swatchImage.raycastTarget = false;
    return swatchImage;
  };
  colorSelector.primaryPreview =
      &colorButton("PrimaryColorButton", "Body", Anchor::Left, &DiceColorSelector::OnPrimaryButtonClicked);
  colorSelector.secondaryPreview =
      &colorButton("SecondaryColorButton", "Pips", Anchor::Right, &DiceColorSelector::OnSecondaryButtonClicked);

  // The four effects, each with its picture.
  SceneObject& effects = UiKit::Element(screen, "EffectSelector");
  Layout::Pin(effects, Anchor::Top, {660, 160}, {0, kWindowTop + kWindowSize + 290});
  auto& effectSelector = effects.AddComponent<EffectSelector>();
  panel.effectSelector = &effectSelector;
  int column = 0;
  for (DiceEffect effect : kAllDiceEffects) {
    const std::string name(DiceEffectName(effect));
    SceneObject& b = Slot(effects, name + "EffectButton", {150, 160}, palette);
    auto& slotRect = UiKit::RectOf(*b.Parent());
    slotRect.anchorMin = slotRect.anchorMax = {0, 0.5f};
    slotRect.anchoredPosition = {75.0f + static_cast<float>(column++) * 170.0f, 0};
    auto& effectButton = b.AddComponent<EffectButton>();
    effectButton.effect = effect;
    b.RequireComponent<Button>().onClick.Subscribe(effectButton, [&effectButton] { effectButton.OnClick(); });
    SceneObject& picture = UiKit::Element(b, "Picture");
    Layout::Pin(picture, Anchor::Top, {80, 80}, {0, 22});
    Image& image = picture.AddComponent<Image>();
    image.sprite = effect == DiceEffect::Plain ? DieBodySprite() : DiceEffectSprite(effect);
    image.color = effect == DiceEffect::Plain ? palette.textDim : glm::vec4(1.0f);
    image.raycastTarget = false;
    SceneObject& caption = UiKit::Element(b, "Label");
    Layout::Pin(caption, Anchor::Bottom, {140, 44}, {0, 14});
    UiKit::Label(caption, name, 26, palette.text, FontFace::Medium).raycastTarget = false;
  }

  SceneObject& save = UiKit::Element(screen, "SaveButton");
  Layout::Pin(save, Anchor::Bottom, {420, 100}, {0, 50});
  UiKit::ThemedTextButton(save, "Save", UiColor::PRIMARY, 34).onClick.Subscribe(panel, [&panel] {
    panel.OnSaveButtonClicked();
  });
}

}  // namespace tumbo
