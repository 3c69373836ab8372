// The customization screen's look: the title and way back, the dice-set list with its add
// button, the settings (sound, motion), the tiles that open the floor and interface-colour screens, and the links row.

#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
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

// The settings card: one row, each setting's name followed by its switch.
constexpr float kSettingsHeight = 88;

SceneObject& Setting(SceneObject& card, std::string name, std::string caption, float x, float labelWidth,
                     float switchWidth, const UiPalette& palette) {
  SceneObject& label = UiKit::Element(card, name + "Label");
  Layout::Pin(label, Anchor::Left, {labelWidth, 64}, {x, 0});
  UiKit::Label(label, std::move(caption), 26, palette.text, FontFace::Regular, TextAlign::MiddleLeft);
  SceneObject& control = UiKit::Element(card, std::move(name));
  Layout::Pin(control, Anchor::Left, {switchWidth, 64}, {x + labelWidth + 6, 0});
  return control;
}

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

void SettingsGroup(SceneObject& screen, const UiPalette& palette) {
  Scene& scene = screen.GetScene();
  SceneObject& card = UiKit::Element(screen, "SettingsGroup");
  Layout::Pin(card, Anchor::Bottom, {664, kSettingsHeight}, {0, 476});
  UiKit::Panel(card, palette.surface, 30);

  // The dice's sound on or off, kept in the preferences by the sound's owner; the M key flips it too.
  auto* owner = scene.FindComponent<SoundController>(SoundController::kObjectName);
  SceneObject& soundObject = Setting(card, "SoundToggle", "Sound", 24, 86, 170, palette);
  ToggleButton& sound = SwitchButton(soundObject, !owner || owner->IsSoundOn(), "Sound on", "Sound off", UiColor::WARN);
  if (owner) {
    sound.onToggled.Subscribe(sound, [owner](bool on) { owner->SetSoundOn(on); });
    owner->OnSoundToggledListener.Subscribe(sound, [&sound](bool on) {
      if (sound.isEnabled == on) return;
      sound.isEnabled = on;
      sound.UpdateButton();
    });
  }

  auto* prefs = InterfacePreferences::Of(scene);
  SceneObject& motionObject = Setting(card, "ReduceMotionToggle", "Reduce motion", 306, 208, 120, palette);
  ToggleButton& motion = SwitchButton(motionObject, prefs && prefs->ReduceMotion(), "On", "Off", UiColor::ACCENT);
  if (prefs) motion.onToggled.Subscribe(motion, [prefs](bool on) { prefs->SetReduceMotion(on); });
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

  SceneObject& label = UiKit::Element(screen, "DiceSetsLabel");
  Layout::Pin(label, Anchor::TopLeft, {400, 60}, {40, 170});
  UiKit::Label(label, "Dice sets", 34, palette.text, FontFace::SemiBold, TextAlign::MiddleLeft);
  SceneObject& add = UiKit::Element(screen, "AddDiceSetButton");
  Layout::Pin(add, Anchor::TopRight, {200, 72}, {36, 164});
  UiKit::ThemedTextButton(add, "+  New set", UiColor::PRIMARY, 28).onClick.Subscribe(panel, [&panel] {
    panel.OnAddDiceSetButtonClicked();
  });

  // The list fills the middle of the screen; its cards scroll.
  SceneObject& list = UiKit::Element(screen, "DiceSetList");
  Layout::Fill(list, {.left = 28, .right = 28, .top = 250, .bottom = 476 + kSettingsHeight + 16});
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

  SettingsGroup(screen, palette);

  // Randomize the whole look (with the credits left on it) or go back to the default look.
  SceneObject& randomize = UiKit::Element(screen, "RandomizeButton");
  Layout::Pin(randomize, Anchor::Bottom, {400, 88}, {-118, 372});
  UiKit::ThemedTextButton(randomize, "Randomize look", UiColor::PRIMARY, 30).onClick.Subscribe(panel, [&panel] {
    panel.OnRandomizeButtonClicked();
  });
  RandomizeCreditView& badge = RandomizeCreditView::Build(randomize, "CreditView", 52, palette);
  Layout::Pin(badge.Object(), Anchor::Right, {52, 52}, {18, 0});
  panel.creditView = &badge;
  SceneObject& reset = UiKit::Element(screen, "ResetRandomizationButton");
  Layout::Pin(reset, Anchor::Bottom, {220, 88}, {212, 372});
  UiKit::TextButton(reset, "Reset look", palette.control, palette.text, 28).onClick.Subscribe(panel, [&panel] {
    panel.OnResetRandomizationButtonClicked();
  });

  // Two tiles for the floor and the interface colours, the policy link under them.
  auto tile = [&](std::string name, std::string_view icon, std::string caption, float x, void (CustomizationPanel::*handler)()) {
    SceneObject& o = UiKit::Element(screen, std::move(name));
    Layout::Pin(o, Anchor::Bottom, {310, 200}, {x, 140});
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
    Layout::Pin(text, Anchor::Bottom, {290, 50}, {0, 32});
    UiKit::Label(text, std::move(caption), 30, palette.text, FontFace::Medium);
  };
  tile("FloorButton", "texture", "Floor", -170, &CustomizationPanel::OnCustomizeFloorButtonClicked);
  tile("ButtonsButton", "palette", "Colours", 170, &CustomizationPanel::OnCustomizeButtonsButtonClicked);

  // The contact, privacy-policy and data-use links in one row at the bottom.
  auto link = [&](std::string name, std::string caption, float x, void (CustomizationPanel::*handler)()) -> SceneObject& {
    SceneObject& o = UiKit::Element(screen, std::move(name));
    Layout::Pin(o, Anchor::Bottom, {210, 70}, {x, 44});
    UiKit::TextButton(o, std::move(caption), {0, 0, 0, 0}, palette.textDim, 26).onClick.Subscribe(panel, [&panel, handler] {
      (panel.*handler)();
    });
    return o;
  };
  // The data-use link is in the middle: while it is hidden the row stays balanced.
  link("ContactButton", "Contact", -220, &CustomizationPanel::OnContactButtonClicked);
  panel.dataUseButton = &link("DataUseButton", "Data use", 0, &CustomizationPanel::OnDataUseButtonClicked);
  link("PrivacyButton", "Privacy policy", 220, &CustomizationPanel::OnPrivacyButtonClicked);
  panel.dataUseButton->SetActive(false);
}

}  // namespace tumbo
