// The dice-set editor's look: the window of the example die at the top (the screen's background
// is built around it, so the 3-D die shows through), the row of die buttons, the two colour
// buttons, the four effect buttons and the save button.

#include <algorithm>
#include <iterator>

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

// The page under the header (canvas units from its top): the window, then the die buttons, the
// colour buttons and the effect buttons, each group in as many columns as the width holds; the
// save button at the bottom. The page scrolls when the screen is shorter than that.
constexpr float kWindowTop = 20.0f, kWindowSize = 360.0f;
constexpr float kSideMargin = 30.0f;
constexpr float kDiceTop = kWindowTop + kWindowSize + 30.0f;
constexpr float kSlotPitch = 95.0f, kSlotRowPitch = 104.0f, kSlot = 88.0f, kDiceRowHeight = 96.0f;
constexpr glm::vec2 kColorButton{320.0f, 110.0f};
constexpr float kColorsWide = 660.0f;  // both colour buttons side by side
constexpr float kEffectPitch = 170.0f, kEffectHeight = 160.0f, kEffectWidth = 150.0f;
constexpr float kGroupGap = 24.0f, kEffectsGap = 30.0f;
constexpr float kSaveBottom = 50.0f, kSaveHeight = 100.0f;

int ColumnsFor(float width, float pitch, float item, int most) {
  return std::clamp(static_cast<int>((width - item) / pitch) + 1, 1, most);
}
int RowsOf(int count, int columns) { return (count + columns - 1) / columns; }
float DiceHeight(float inner) {
  const int rows = RowsOf(kDiceInSet + 1, ColumnsFor(inner, kSlotPitch, kSlot, kDiceInSet + 1));
  return kDiceRowHeight + static_cast<float>(rows - 1) * kSlotRowPitch;
}
float ColorsHeight(float inner) { return inner >= kColorsWide ? kColorButton.y : 2 * kColorButton.y + 16; }
float EffectsHeight(float inner) {
  const int rows = RowsOf(static_cast<int>(std::size(kAllDiceEffects)), ColumnsFor(inner, kEffectPitch, kEffectWidth, 4));
  return kEffectHeight + static_cast<float>(rows - 1) * (kEffectHeight + 10);
}
float PageHeight(float width) {
  const float inner = width - 2 * kSideMargin;
  return kDiceTop + DiceHeight(inner) + kGroupGap + ColorsHeight(inner) + kEffectsGap + EffectsHeight(inner) + kEffectsGap +
         kSaveHeight + kSaveBottom;
}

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
  // The background leaves the example's window open: the header's band, then in the page a band
  // above, one below, one on each side. The 3-D die follows the window as the page scrolls.
  Band(screen, "BackHeader", 0, 1, 0, 0, 0, ScreenLayout::kHeaderHeight, palette);
  SceneObject& page = ScreenLayout::Body(screen, PageHeight);
  Band(page, "BackTop", 0, 1, 0, 0, 0, kWindowTop, palette);
  SceneObject& below = UiKit::Element(page, "BackBottom");
  Layout::Fill(below, {.top = kWindowTop + kWindowSize});
  UiKit::Panel(below, palette.screen);
  Band(page, "BackLeft", 0, 0.5f, 0, -kWindowSize * 0.5f, kWindowTop, kWindowSize, palette);
  Band(page, "BackRight", 0.5f, 1, kWindowSize * 0.5f, 0, kWindowTop, kWindowSize, palette);
  SceneObject& window = UiKit::Element(page, "ExampleWindow");
  Layout::Pin(window, Anchor::Top, {kWindowSize, kWindowSize}, {0, kWindowTop});
  Image& frame = UiKit::Panel(window, palette.control);
  frame.borderWidth = 3;
  frame.raycastTarget = false;
  panel.exampleWindow = &UiKit::RectOf(window);

  // The heading over the top band: way back (exit, the set goes back as it was) and save.
  SceneObject& title = UiKit::Element(screen, "Title");
  Layout::Edge(title, Layout::Side::Top, 90, {130, 130}).anchoredPosition.y = -40;
  UiKit::Label(title, std::string(entry.title), 44, palette.text, FontFace::SemiBold).minFontSize = 30;
  SceneObject& exit = UiKit::Element(screen, "ExitButton");
  Layout::Pin(exit, Anchor::TopLeft, {88, 88}, {26, 41});
  Button& back = UiKit::IconButton(exit, "close", palette.control, palette.text);
  back.onClick.Subscribe(panel, [&panel] { panel.OnExitButtonClicked(); });
  panel.backButton = &back;

  // The die row: all dice, then dice 1 to 6.
  SceneObject& dice = UiKit::Element(page, "DiceSelector");
  Layout::Pin(dice, Anchor::Top, {660, kDiceRowHeight}, {0, kDiceTop});
  auto& selector = dice.AddComponent<DiceSelector>();
  panel.diceSelector = &selector;
  for (int i = -1; i < kDiceInSet; ++i) {
    SceneObject& b = Slot(dice, i < 0 ? "AllDiceButton" : "DiceButton" + std::to_string(i), {88, 88}, palette);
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
  SceneObject& colors = UiKit::Element(page, "DiceColorSelector");
  auto& colorSelector = colors.AddComponent<DiceColorSelector>();
  panel.diceColorSelector = &colorSelector;
  auto colorButton = [&](std::string name, std::string caption, Anchor side, void (DiceColorSelector::*handler)()) -> Image& {
    SceneObject& o = UiKit::Element(colors, std::move(name));
    Layout::Pin(o, side, kColorButton);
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
  // The previews are the swatches; their buttons are what the layout moves.
  Image& primary = colorButton("PrimaryColorButton", "Body", Anchor::Left, &DiceColorSelector::OnPrimaryButtonClicked);
  Image& secondary = colorButton("SecondaryColorButton", "Pips", Anchor::Right, &DiceColorSelector::OnSecondaryButtonClicked);
  colorSelector.primaryPreview = &primary;
  colorSelector.secondaryPreview = &secondary;

  // The four effects, each with its picture.
  SceneObject& effects = UiKit::Element(page, "EffectSelector");
  auto& effectSelector = effects.AddComponent<EffectSelector>();
  panel.effectSelector = &effectSelector;
  for (DiceEffect effect : kAllDiceEffects) {
    const std::string name(DiceEffectName(effect));
    SceneObject& b = Slot(effects, name + "EffectButton", {kEffectWidth, kEffectHeight}, palette);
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

  SceneObject& save = UiKit::Element(page, "SaveButton");
  Layout::Pin(save, Anchor::Bottom, {420, kSaveHeight}, {0, kSaveBottom});
  UiKit::ThemedTextButton(save, "Save", UiColor::PRIMARY, 34).onClick.Subscribe(panel, [&panel] {
    panel.OnSaveButtonClicked();
  });

  // Each group in rows of as many as fit across, one group under the other.
  Layout::OnResize(page, [&dice, &colors, &effects, &primary, &secondary](glm::vec2 size) {
    const float inner = size.x - 2 * kSideMargin;
    // Grid of the group's slots (children in order) across `width`, rows `rowPitch` apart.
    auto grid = [](SceneObject& group, float pitch, glm::vec2 item, float rowPitch, int most, float inner, float top) {
      const int columns = ColumnsFor(inner, pitch, item.x, most);
      const int count = static_cast<int>(group.ChildCount());
      const float height = item.y + static_cast<float>(RowsOf(count, columns) - 1) * rowPitch;
      Layout::Pin(group, Anchor::Top, {std::min(inner, static_cast<float>(columns) * pitch), height}, {0, top});
      for (int i = 0; i < count; ++i) {
        auto& slot = group.Child(static_cast<std::size_t>(i)).RequireComponent<RectTransform>();
        slot.anchorMin = slot.anchorMax = {0, 1};
        slot.anchoredPosition = {item.x * 0.5f + static_cast<float>(i % columns) * pitch,
                                 -item.y * 0.5f - static_cast<float>(i / columns) * rowPitch};
      }
      return top + height;
    };
    float top = grid(dice, kSlotPitch, {kSlot, kDiceRowHeight}, kSlotRowPitch, kDiceInSet + 1, inner, kDiceTop);
    top += kGroupGap;
    if (inner >= kColorsWide) {
      Layout::Pin(colors, Anchor::Top, {kColorsWide, kColorButton.y}, {0, top});
      Layout::Pin(*primary.Object().Parent(), Anchor::Left, kColorButton);
      Layout::Pin(*secondary.Object().Parent(), Anchor::Right, kColorButton);
    } else {
      Layout::Pin(colors, Anchor::Top, {inner, ColorsHeight(inner)}, {0, top});
      Layout::Edge(*primary.Object().Parent(), Layout::Side::Top, kColorButton.y);
      Layout::Edge(*secondary.Object().Parent(), Layout::Side::Bottom, kColorButton.y);
    }
    top += ColorsHeight(inner) + kEffectsGap;
    grid(effects, kEffectPitch, {kEffectWidth, kEffectHeight}, kEffectHeight + 10, 4, inner, top);
  });
}

}  // namespace tumbo
