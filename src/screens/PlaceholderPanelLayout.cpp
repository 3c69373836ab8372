// The look of a screen that is not built yet: its title, a note and the way back.

#include "platform/host/Scene.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Toggle.h"
#include "rules/RuleController.h"
#include "screens/PlaceholderPanel.h"
#include "screens/ScreenTable.h"

namespace tumbo {

using Layout::Anchor;

void PlaceholderPanel::Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
  auto& panel = screen.AddComponent<PlaceholderPanel>();
  panel.screen = entry.screen;
  UiKit::Panel(screen, palette.screen);
  SceneObject& title = UiKit::Element(screen, "Title");
  Layout::Pin(title, Anchor::Top, {460, 90}, {0, 40});
  UiKit::Label(title, std::string(entry.title), 44, palette.text, FontFace::SemiBold);
  SceneObject& note = UiKit::Element(screen, "Note");
  Layout::Pin(note, Anchor::Center, {560, 120});
  UiKit::Label(note, "This screen is on its way.", 30, palette.textDim);
  SceneObject& exit = UiKit::Element(screen, "ExitButton");
  Layout::Pin(exit, Anchor::TopLeft, {88, 88}, {26, 41});
  UiKit::IconButton(exit, "arrow_back", palette.control, palette.text).onClick.Subscribe(panel, [&panel] {
    panel.OnExitButtonClicked();
  });
}

// Until the rule overview exists, its placeholder keeps the switch that turns all rules off and
// on (it starts on, as the rule book does).
void PlaceholderPanel::BuildRuleOverview(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
  Build(screen, entry, palette);
  SceneObject& row = UiKit::Element(screen, "RulesRow");
  Layout::Pin(row, Anchor::Top, {600, 110}, {0, 190});
  UiKit::Panel(row, palette.surface, 28);
  SceneObject& label = UiKit::Element(row, "Label");
  Layout::Pin(label, Anchor::Left, {400, 60}, {36, 0});
  UiKit::Label(label, "Rules", 34, palette.text, FontFace::Medium, TextAlign::MiddleLeft);
  SceneObject& box = UiKit::Element(row, "RulesSwitch");
  Layout::Pin(box, Anchor::Right, {64, 64}, {30, 0});
  UiKit::Panel(box, palette.control, 16);
  SceneObject& tick = UiKit::Fill(box, "Mark");
  auto& icon = tick.AddComponent<Icon>();
  icon.SetIcon("check");
  icon.color = palette.accent;
  icon.size = 48;
  auto& toggle = box.AddComponent<Toggle>();
  toggle.graphic = &icon;
  toggle.SetIsOn(true, false);
  auto& panel = screen.RequireComponent<PlaceholderPanel>();
  Scene& scene = screen.GetScene();
  toggle.onValueChanged.Subscribe(panel, [&scene](bool on) {
    scene.RequireComponent<RuleController>(RuleController::kObjectName).SetRulesDisabled(!on);
  });
}

}  // namespace tumbo
