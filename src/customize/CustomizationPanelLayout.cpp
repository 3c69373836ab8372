// The customization screen's look: the title and way back, the dice-set list with its add
// button, the settings (sound, motion, interface size), the tiles that open the floor and interface-colour screens, and the links row.

#include <memory>
#include <vector>

#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TouchTarget.h"
#include "customize/CustomizationPanel.h"
#include "customize/detail/DiceSetDisplay.h"
#include "randomize/RandomizeCreditView.h"
#include "shell/ScreenTable.h"
#include "shell/ScreenLayout.h"
#include "shell/CustomizableContrast.h"
#include "shell/CustomizableGraphic.h"
#include "shell/InterfacePreferences.h"
#include "shell/ToggleButton.h"
#include "sound/SoundController.h"

namespace tumbo {

using Layout::Anchor;

namespace {

// The page under the header, from its top: the dice sets' caption and add button, the list.
constexpr float kListTop = 120;
constexpr float kListMinHeight = 2 * 100;
constexpr float kSideMargin = 28;
// From the page's bottom up: the links row, the two tiles, the randomize and reset buttons (side
// by side, or stacked on a narrow canvas), the settings card, then the list.
constexpr float kLinksBottom = 44;
constexpr float kLinkSize = 210;
constexpr float kLinkHeight = 70;
constexpr float kLinkGap = 10;
constexpr float kLinkPitch = 220;
constexpr float kTilesBottom = 140;
constexpr glm::vec2 kTile{310, 200};
constexpr float kTileGap = 30;
constexpr float kButtonsBottom = 372;
constexpr float kButtonHeight = 88;
constexpr float kRandomizeWidth = 400;
constexpr float kResetWidth = 220;
constexpr float kButtonGap = 20;
constexpr float kRowGap = 16;
// The settings card: each setting's name followed by its control, as many to a row as fit.
constexpr float kSettingsPadding = 12;
constexpr float kSettingsInset = 24;
constexpr float kSettingHeight = 64;
// Rows a finger apart: each control takes presses over kMinTouch.
constexpr float kSettingRowGap = kMinTouch - kSettingHeight;
constexpr float kSettingGap = 20;

struct Setting {
  SceneObject* label;
  SceneObject* control;
  float labelWidth;
  float controlWidth;
};

Setting MakeSetting(SceneObject& card, std::string name, std::string caption, float labelWidth, float controlWidth,
                    const UiPalette& palette) {
  SceneObject& label = UiKit::Element(card, name + "Label");
  Layout::Pin(label, Anchor::TopLeft, {labelWidth, kSettingHeight});
  UiKit::Label(label, std::move(caption), 26, palette.text, FontFace::Regular, TextAlign::MiddleLeft);
  SceneObject& control = UiKit::Element(card, std::move(name));
  Layout::Pin(control, Anchor::TopLeft, {controlWidth, kSettingHeight});
  return {&label, &control, labelWidth, controlWidth};
}

// Places the settings in rows across `width`; returns the card's height.
float FlowSettings(const std::vector<Setting>& settings, float width) {
  float x = kSettingsInset;
  int row = 0;
  for (const Setting& s : settings) {
    const float w = s.labelWidth + 6 + s.controlWidth;
    if (x > kSettingsInset && x + w > width - kSettingsInset) {
      x = kSettingsInset;
      ++row;
    }
    const float y = kSettingsPadding + static_cast<float>(row) * (kSettingHeight + kSettingRowGap);
    Layout::Pin(*s.label, Anchor::TopLeft, {s.labelWidth, kSettingHeight}, {x, y});
    Layout::Pin(*s.control, Anchor::TopLeft, {s.controlWidth, kSettingHeight}, {x + s.labelWidth + 6, y});
    x += w + kSettingGap;
  }
  return 2 * kSettingsPadding + static_cast<float>(row + 1) * kSettingHeight + static_cast<float>(row) * kSettingRowGap;
}

// Whether the randomize and reset buttons fit side by side across `width`.
bool ButtonsSideBySide(float width) { return kRandomizeWidth + kButtonGap + kResetWidth <= width - 2 * kSideMargin; }

// A two-state button: on in the primary role, off in `offRole`.
ToggleButton& SwitchButton(SceneObject& o, bool on, std::string onText, std::string offText, UiColor offRole) {
  UiKit::TextButton(o, on ? onText : offText, {1, 1, 1, 1}, {1, 1, 1, 1}, 28);
  o.FindDescendant("Label")->AddComponent<CustomizableContrast>();
  auto& toggle = o.AddComponent<ToggleButton>();
  toggle.isEnabled = on;
  toggle.enabledColor = UiColor::PRIMARY;
  toggle.enabledText = std::move(onText);
  toggle.disabledColor = offRole;
  toggle.disabledText = std::move(offText);
  return toggle;
}

std::string ScaleCaption(int percent) { return std::to_string(percent) + " %"; }

std::vector<Setting> SettingsGroup(SceneObject& card, const UiPalette& palette) {
  Scene& scene = card.GetScene();
  UiKit::Panel(card, palette.surface, 30);
  std::vector<Setting> settings;

  // The dice's sound on or off, kept in the preferences by the sound's owner; the M key flips it too.
  auto* owner = scene.FindComponent<SoundController>(SoundController::kObjectName);
  settings.push_back(MakeSetting(card, "SoundToggle", "Sound", 86, 170, palette));
  ToggleButton& sound = SwitchButton(*settings.back().control, !owner || owner->IsSoundOn(), "Sound on", "Sound off", UiColor::WARN);
  if (owner) {
    sound.onToggled.Subscribe(sound, [owner](bool on) { owner->SetSoundOn(on); });
    owner->OnSoundToggledListener.Subscribe(sound, [&sound](bool on) {
      if (sound.isEnabled == on) return;
      sound.isEnabled = on;
      sound.UpdateButton();
    });
  }

  auto* prefs = InterfacePreferences::Of(scene);
  settings.push_back(MakeSetting(card, "ReduceMotionToggle", "Reduce motion", 208, 120, palette));
  ToggleButton& motion = SwitchButton(*settings.back().control, prefs && prefs->ReduceMotion(), "On", "Off", UiColor::ACCENT);
  if (prefs) motion.onToggled.Subscribe(motion, [prefs](bool on) { prefs->SetReduceMotion(on); });

  // The interface scale: each tap takes the next step (and from the last back to 100 %); the
  // screens lay out again at once.
  settings.push_back(MakeSetting(card, "InterfaceScaleButton", "Interface size", 180, 140, palette));
  SceneObject& scaleObject = *settings.back().control;
  Button& scaleButton = UiKit::TextButton(scaleObject, ScaleCaption(prefs ? prefs->InterfaceScale() : 100), palette.control,
                                          palette.text, 28);
  if (prefs) {
    Text& caption = scaleObject.FindDescendant("Label")->RequireComponent<Text>();
    scaleButton.onClick.Subscribe(scaleButton, [prefs] { prefs->SetInterfaceScale(prefs->NextInterfaceScale()); });
    prefs->OnChangedListener.Subscribe(scaleButton, [prefs, &caption] { caption.SetText(ScaleCaption(prefs->InterfaceScale())); });
  } else {
    scaleButton.SetInteractable(false);
  }
  return settings;
}

}  // namespace

void CustomizationPanel::Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
  auto& panel = screen.AddComponent<CustomizationPanel>();
  ScreenLayout::Header(screen, panel, entry, palette, [&panel] { panel.OnExitButtonClicked(); });
  // The guided tour again, opposite the way back.
  SceneObject& tour = UiKit::Element(screen, "TutorialButton");
  Layout::Pin(tour, Anchor::TopRight, {88, 88}, {26, 41});
  UiKit::IconButton(tour, "help_outline", palette.control, palette.text).onClick.Subscribe(panel, [&panel] {
    panel.OnTutorialButtonClicked();
  });

  // Everything under the header scrolls when the screen is too short for it; the bottom stack is
  // measured for each width (the settings card's rows, the buttons side by side or stacked).
  auto bottomStack = [](float width, float settingsHeight) {
    const float buttons = ButtonsSideBySide(width) ? kButtonHeight : 2 * kButtonHeight + kRowGap;
    return kButtonsBottom + buttons + kRowGap + settingsHeight + kRowGap;
  };
  auto settings = std::make_shared<std::vector<Setting>>();
  SceneObject& page = ScreenLayout::Body(screen, [bottomStack, settings](float width) {
    return kListTop + kListMinHeight + bottomStack(width, FlowSettings(*settings, width - 2 * kSideMargin));
  });

  SceneObject& label = UiKit::Element(page, "DiceSetsLabel");
  Layout::Pin(label, Anchor::TopLeft, {400, 60}, {40, kListTop - 80});
  UiKit::Label(label, "Dice sets", 34, palette.text, FontFace::SemiBold, TextAlign::MiddleLeft);
  SceneObject& add = UiKit::Element(page, "AddDiceSetButton");
  Layout::Pin(add, Anchor::TopRight, {200, 72}, {36, kListTop - 86});
  UiKit::ThemedTextButton(add, "+  New set", UiColor::PRIMARY, 28).onClick.Subscribe(panel, [&panel] {
    panel.OnAddDiceSetButtonClicked();
  });

  // The list fills the middle of the page; its cards scroll.
  SceneObject& list = UiKit::Element(page, "DiceSetList");
  Image& catcher = UiKit::Panel(list, {0, 0, 0, 0});
  catcher.raycastTarget = true;
  list.AddComponent<RectMask>();
  SceneObject& content = UiKit::Element(list, "Content");
  auto& contentRect = UiKit::RectOf(content);
  contentRect.SetAnchors({0, 0.5f}, {1, 0.5f});
  contentRect.pivot = {0.5f, 0.5f};
  contentRect.sizeDelta = {0, 0};
  contentRect.anchoredPosition = {0, 0};
  auto& adapter = content.AddComponent<DiceSetOverviewAdapter>();
  adapter.diceSetDisplayTemplate = DiceSetDisplay::MakeTemplate(palette);
  auto& scroll = list.AddComponent<ScrollRect>();
  scroll.content = &contentRect;

  SceneObject& card = UiKit::Element(page, "SettingsGroup");
  *settings = SettingsGroup(card, palette);

  // Randomize the whole look (with the credits left on it) or go back to the default look.
  SceneObject& randomize = UiKit::Element(page, "RandomizeButton");
  Layout::Pin(randomize, Anchor::Bottom, {kRandomizeWidth, kButtonHeight});
  UiKit::ThemedTextButton(randomize, "Randomize look", UiColor::PRIMARY, 30).onClick.Subscribe(panel, [&panel] {
    panel.OnRandomizeButtonClicked();
  });
  RandomizeCreditView& badge = RandomizeCreditView::Build(randomize, "CreditView", 52, palette);
  Layout::Pin(badge.Object(), Anchor::Right, {52, 52}, {18, 0});
  panel.creditView = &badge;
  SceneObject& reset = UiKit::Element(page, "ResetRandomizationButton");
  Layout::Pin(reset, Anchor::Bottom, {kResetWidth, kButtonHeight});
  UiKit::TextButton(reset, "Reset look", palette.control, palette.text, 28).onClick.Subscribe(panel, [&panel] {
    panel.OnResetRandomizationButtonClicked();
  });

  // Two tiles for the floor and the interface colours, the policy link under them.
  auto tile = [&](std::string name, std::string_view icon, std::string caption, void (CustomizationPanel::*handler)()) -> SceneObject& {
    SceneObject& o = UiKit::Element(page, std::move(name));
    Layout::Pin(o, Anchor::Bottom, kTile);
    Image& back = UiKit::Panel(o, palette.surface, 30);
    auto& button = o.AddComponent<Button>();
    button.targetGraphic = &back;
    button.onClick.Subscribe(panel, [&panel, handler] { (panel.*handler)(); });
    SceneObject& glyph = UiKit::Element(o, "Icon");
    Layout::Pin(glyph, Anchor::Top, {80, 80}, {0, 34});
    auto& iconGraphic = glyph.AddComponent<Icon>();
    iconGraphic.SetIcon(icon);
    glyph.AddComponent<CustomizableGraphic>().uiColor = UiColor::ACCENT;
    SceneObject& text = UiKit::Element(o, "Label");
    Layout::Edge(text, Layout::Side::Bottom, 50, {10, 10}).anchoredPosition.y = 32;
    UiKit::Label(text, std::move(caption), 30, palette.text, FontFace::Medium).minFontSize = 22;
    return o;
  };
  SceneObject& floor = tile("FloorButton", "texture", "Floor", &CustomizationPanel::OnCustomizeFloorButtonClicked);
  SceneObject& colours = tile("ButtonsButton", "palette", "Colours", &CustomizationPanel::OnCustomizeButtonsButtonClicked);

  // The contact, privacy-policy and data-use links in one row at the bottom.
  auto link = [&](std::string name, std::string caption, void (CustomizationPanel::*handler)()) -> SceneObject& {
    SceneObject& o = UiKit::Element(page, std::move(name));
    Layout::Pin(o, Anchor::Bottom, {kLinkSize, kLinkHeight});
    UiKit::TextButton(o, std::move(caption), {0, 0, 0, 0}, palette.textDim, 26).onClick.Subscribe(panel, [&panel, handler] {
      (panel.*handler)();
    });
    o.FindDescendant("Label")->RequireComponent<Text>().minFontSize = 20;
    return o;
  };
  // The data-use link is in the middle: while it is hidden the row stays balanced.
  SceneObject& contact = link("ContactButton", "Contact", &CustomizationPanel::OnContactButtonClicked);
  panel.dataUseButton = &link("DataUseButton", "Data use", &CustomizationPanel::OnDataUseButtonClicked);
  SceneObject& privacy = link("PrivacyButton", "Privacy policy", &CustomizationPanel::OnPrivacyButtonClicked);
  panel.dataUseButton->SetActive(false);

  Layout::OnResize(page, [settings, &list, &card, &randomize, &reset, &floor, &colours, &contact, &privacy,
                          dataUse = panel.dataUseButton](glm::vec2 size) {
    const float width = size.x;
    const float linkWidth = Layout::AtMost(kLinkSize, (width - 2 * kSideMargin - 2 * kLinkGap) / 3);
    const float linkStep = Layout::AtMost(kLinkPitch, linkWidth + kLinkGap);
    Layout::Pin(contact, Anchor::Bottom, {linkWidth, kLinkHeight}, {-linkStep, kLinksBottom});
    Layout::Pin(*dataUse, Anchor::Bottom, {linkWidth, kLinkHeight}, {0, kLinksBottom});
    Layout::Pin(privacy, Anchor::Bottom, {linkWidth, kLinkHeight}, {linkStep, kLinksBottom});

    const float tileWidth = Layout::AtMost(kTile.x, (width - 2 * kSideMargin - kTileGap) / 2);
    const float tileX = (tileWidth + kTileGap) / 2;
    Layout::Pin(floor, Anchor::Bottom, {tileWidth, kTile.y}, {-tileX, kTilesBottom});
    Layout::Pin(colours, Anchor::Bottom, {tileWidth, kTile.y}, {tileX, kTilesBottom});

    float above = kButtonsBottom;
    if (ButtonsSideBySide(width)) {
      Layout::Pin(randomize, Anchor::Bottom, {kRandomizeWidth, kButtonHeight}, {-118, above});
      Layout::Pin(reset, Anchor::Bottom, {kResetWidth, kButtonHeight}, {212, above});
      above += kButtonHeight;
    } else {
      Layout::Pin(reset, Anchor::Bottom, {kResetWidth, kButtonHeight}, {0, above});
      above += kButtonHeight + kRowGap;
      Layout::Pin(randomize, Anchor::Bottom, {Layout::AtMost(kRandomizeWidth, width - 2 * kSideMargin), kButtonHeight}, {0, above});
      above += kButtonHeight;
    }
    above += kRowGap;
    const float cardHeight = FlowSettings(*settings, width - 2 * kSideMargin);
    Layout::Edge(card, Layout::Side::Bottom, cardHeight, {kSideMargin, kSideMargin}).anchoredPosition.y = above;
    above += cardHeight + kRowGap;
    Layout::Fill(list, {.left = kSideMargin, .right = kSideMargin, .top = kListTop, .bottom = above});
  });
}

}  // namespace tumbo
