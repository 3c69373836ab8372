// The floor screen's look: the grid of floors in a scroll view and, under it, the chosen floor's
// colour button and its reset.

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "customize/ColorPopup.h"
#include "customize/FloorPanel.h"
#include "customize/detail/FloorSelectors.h"
#include "shell/ScreenLayout.h"
#include "shell/ScreenTable.h"

namespace tumbo {

using Layout::Anchor;

namespace {

constexpr float kPicture = 96.0f;  // side of a floor's picture in its 150-unit cell
// The bar under the grid: the colour button (its caption, then the swatch) and the reset button.
constexpr float kColorButtonWidth = 440;
constexpr float kResetWidth = 200;
constexpr float kBarGap = 16;
constexpr float kSwatchWidth = 130;
constexpr float kMinSwatchWidth = 50;
constexpr float kNarrowResetWidth = 160;
// The caption's share of the colour button: its left inset, the words and the swatch's margins.
constexpr float kCaptionRoom = 32 + 150 + 20 + 12;

Template FloorButtonTemplate(const UiPalette& palette) {
  return [palette](SceneObject& o) {
    auto& rect = o.AddComponent<RectTransform>();
    rect.Place({0, 1}, {0.5f, 0.5f}, {0, 0}, {FloorListAdapter::kCell, FloorListAdapter::kCell});
    auto& button = o.AddComponent<FloorSelectButton>();
    button.enabledImage = {{1.0f, 1.0f, 1.0f, 1.0f}, 6.0f};
    button.disabledImage = {{1.0f, 1.0f, 1.0f, 0.0f}, 6.0f};
    Image& frame = UiKit::Panel(o, {1, 1, 1, 0}, 30);
    frame.borderWidth = 6;
    auto& tap = o.AddComponent<Button>();
    tap.transition = Transition::None;
    tap.onClick.Subscribe(button, [&button] { button.OnClicked(); });
    // The picture, square, with the floor's name under it inside the frame.
    SceneObject& picture = UiKit::Element(o, "Picture");
    Layout::Pin(picture, Anchor::Top, {kPicture, kPicture}, {0, 13});
    auto& raw = picture.AddComponent<RawImage>();
    raw.cornerRadius = 18;
    raw.raycastTarget = false;
    SceneObject& caption = UiKit::Element(o, "Caption");
    Layout::Pin(caption, Anchor::Bottom, {FloorListAdapter::kCell - 16, 28}, {0, 9});
    Text& name = UiKit::Label(caption, "", 20, palette.textDim, FontFace::Medium);
    name.raycastTarget = false;
    name.wrap = false;  // one line; a long name gets smaller instead
    name.minFontSize = 15;
  };
}

}  // namespace

void FloorPanel::Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
  auto& panel = screen.AddComponent<FloorPanel>();
  ScreenLayout::Header(screen, panel, entry, palette, [&panel] { panel.OnExitButtonClicked(); });

  SceneObject& list = UiKit::Element(screen, "FloorList");
  Layout::Fill(list, {.left = 20, .right = 20, .top = 160, .bottom = 200});
  UiKit::Panel(list, {0, 0, 0, 0}).raycastTarget = true;
  list.AddComponent<RectMask>();
  SceneObject& content = UiKit::Element(list, "Content");
  auto& contentRect = UiKit::RectOf(content);
  contentRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  contentRect.pivot = {0.5f, 0.5f};
  contentRect.sizeDelta = {FloorListAdapter::kCell * FloorListAdapter::kColumns, 0};
  auto& grid = content.AddComponent<FloorListAdapter>();
  grid.floorSelectButtonTemplate = FloorButtonTemplate(palette);
  list.AddComponent<ScrollRect>().content = &contentRect;
  panel.adapter = &grid;
  Layout::OnResize(list, [&grid](glm::vec2) { grid.Relayout(); });

  // The bottom bar: the colour button (a caption and the swatch) and the reset button.
  SceneObject& bar = UiKit::Element(screen, "ColorBar");
  Layout::Edge(bar, Layout::Side::Bottom, 170, {28, 28});
  auto& selector = bar.AddComponent<FloorColorSelector>();
  panel.colorSelector = &selector;
  SceneObject& colorButton = UiKit::Element(bar, "FloorColorButton");
  Layout::Pin(colorButton, Anchor::Left, {kColorButtonWidth, 110}, {0, 0});
  Image& back = UiKit::Panel(colorButton, palette.surface, 30);
  auto& open = colorButton.AddComponent<Button>();
  open.targetGraphic = &back;
  open.onClick.Subscribe(selector, [&selector] { selector.OnColorButtonClicked(); });
  SceneObject& caption = UiKit::Element(colorButton, "Label");
  Layout::Fill(caption, {.left = 32, .right = 168, .top = 25, .bottom = 25});
  UiKit::Label(caption, "Floor colour", 30, palette.text, FontFace::Medium, TextAlign::MiddleLeft).minFontSize = 22;
  SceneObject& swatch = UiKit::Element(colorButton, "Swatch");
  Layout::Pin(swatch, Anchor::Right, {kSwatchWidth, 70}, {20, 0});
  Image& swatchImage = UiKit::Panel(swatch, {1, 1, 1, 1}, 35);
  swatchImage.raycastTarget = false;
  selector.colorPreview = &swatchImage;

  SceneObject& reset = UiKit::Element(bar, "FloorResetButton");
  Layout::Pin(reset, Anchor::Right, {kResetWidth, 110}, {0, 0});
  // The colour button takes what the reset button leaves, up to its own width; on a narrow bar
  // the reset button and the swatch give way first, then the caption wraps.
  Layout::OnResize(bar, [&colorButton, &caption, &swatch, &reset](glm::vec2 size) {
    const bool narrow = size.x < kColorButtonWidth + kBarGap + kResetWidth;
    const float resetWidth = narrow ? kNarrowResetWidth : kResetWidth;
    const float width = Layout::AtMost(kColorButtonWidth, size.x - resetWidth - kBarGap);
    UiKit::RectOf(reset).sizeDelta.x = resetWidth;
    UiKit::RectOf(colorButton).sizeDelta.x = width;
    const float swatchWidth = std::clamp(width - kCaptionRoom, kMinSwatchWidth, kSwatchWidth);
    UiKit::RectOf(swatch).sizeDelta.x = swatchWidth;
    Layout::Fill(caption, {.left = 32, .right = swatchWidth + 38, .top = 25, .bottom = 25});
  });
  UiKit::TextButton(reset, "Reset", palette.control, palette.text, 30).onClick.Subscribe(selector, [&selector] {
    selector.OnResetButtonClicked();
  });
}

}  // namespace tumbo
