// The interface-colour screen's look: a row per colour role with its themed button, the reset
// button, and the example shown over the colour popup while a colour is chosen.

#include "platform/ui/Layout.h"
#include "customize/ButtonPanel.h"
#include "customize/ColorPopup.h"
#include "shell/ScreenLayout.h"
#include "shell/ScreenTable.h"
#include "shell/CustomizableContrast.h"
#include "shell/CustomizableGraphic.h"

namespace tumbo {

using Layout::Anchor;

void ButtonPanel::Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
  auto& panel = screen.AddComponent<ButtonPanel>();
  ScreenLayout::Header(screen, panel, entry, palette, [&panel] { panel.OnBackButtonClicked(); });

  struct Role {
    const char* name;
    const char* key;
    const char* caption;
    const char* note;
  };
  const Role roles[] = {
      {"PrimaryButton", "PRIMARY", "Primary", "The roll button and the main actions"},
      {"AccentButton", "ACCENT", "Accent", "Adding and removing dice, icons"},
      {"WarnButton", "WARN", "Warning", "Signs that something is switched off"},
  };
  // The rows and the reset button scroll under the header when the screen is too short for them.
  constexpr float kRowHeight = 190, kRowPitch = 220, kFirstRow = 60, kResetBottom = 70, kResetHeight = 96;
  constexpr float kPageHeight = kFirstRow + 2 * kRowPitch + kRowHeight + 20 + kResetBottom + kResetHeight;
  SceneObject& page = ScreenLayout::Body(screen, [](float) { return kPageHeight; });
  float top = kFirstRow;
  for (const Role& role : roles) {
    SceneObject& row = UiKit::Element(page, std::string(role.name) + "Row");
    Layout::Edge(row, Layout::Side::Top, kRowHeight, {40, 40}).anchoredPosition.y = -top;
    UiKit::Panel(row, palette.surface, 30);
    SceneObject& note = UiKit::Element(row, "Note");
    Layout::Edge(note, Layout::Side::Top, 50, {30, 30}).anchoredPosition.y = -22;
    Text& noteText = UiKit::Label(note, role.note, 26, palette.textDim, FontFace::Regular, TextAlign::MiddleLeft);
    noteText.minFontSize = 20;
    SceneObject& button = UiKit::Element(row, role.name);
    Layout::Edge(button, Layout::Side::Bottom, 90, {30, 30}).anchoredPosition.y = 26;
    const std::string key = role.key;
    UiKit::ThemedTextButton(button, role.caption, role.key == std::string("PRIMARY") ? UiColor::PRIMARY
                                                   : role.key == std::string("ACCENT") ? UiColor::ACCENT
                                                                                         : UiColor::WARN,
                            32)
        .onClick.Subscribe(panel, [&panel, key] { panel.OnUiColorButtonClicked(key); });
    top += kRowPitch;
  }

  SceneObject& reset = UiKit::Element(page, "ResetButton");
  Layout::Pin(reset, Anchor::Bottom, {360, kResetHeight}, {0, kResetBottom});
  UiKit::TextButton(reset, "Reset colours", palette.control, palette.text, 30).onClick.Subscribe(panel, [&panel] {
    panel.OnResetButtonClicked();
  });

  // The example: a themed pill with a caption in the contrast colour. It is moved over the colour
  // popup's overlay when the screen is created, so the colour shows undimmed.
  SceneObject& example = UiKit::Element(screen, "ButtonExample");
  // Just above the popup's box (placed again as the popup opens, to the box's size as drawn).
  Layout::Pin(example, Anchor::Center, {440, 100}, {0, ColorPopup::kBoxSize.y * 0.5f + 66});
  UiKit::Panel(example, {1, 1, 1, 1}, 50).raycastTarget = false;
  SceneObject& caption = UiKit::Fill(example, "Label");
  UiKit::Label(caption, "Example", 34, {1, 1, 1, 1}, FontFace::SemiBold).raycastTarget = false;
  caption.AddComponent<CustomizableContrast>();
  panel.exampleGraphic = &example.AddComponent<CustomizableGraphic>();
  example.SetActive(false);
}

}  // namespace tumbo
