// The rule overview's look: back and title at the top, the rules switch under them, the list of
// cards in a scroll view and the add-rule button at the bottom.

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "rulescreens/detail/RuleDisplay.h"
#include "onboarding/TourControls.h"
#include "rulescreens/RuleOverviewAdapter.h"
#include "rulescreens/RuleOverviewPanel.h"
#include "shell/ScreenLayout.h"
#include "shell/ScreenTable.h"
#include "shell/CustomizableContrast.h"
#include "shell/ToggleButton.h"

namespace tumbo {

using Layout::Anchor;

namespace {
constexpr float kAddRuleWidth = 420;
constexpr float kArrowRoom = 130;
}  // namespace

void RuleOverviewPanel::Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
  auto& panel = screen.AddComponent<RuleOverviewPanel>();
  TourControls& tour = TourControls::Of(screen.GetScene());
  Button& exit = ScreenLayout::Header(screen, panel, entry, palette, [&panel] { panel.OnExitButtonClicked(); });
  tour.HandHidden(TourControl::OverviewExit, exit.Object());

  // The switch: a themed two-state button whose caption says what holds now.
  SceneObject& toggleObject = UiKit::Element(screen, "RulesSwitch");
  Layout::Pin(toggleObject, Anchor::Top, {300, 80}, {0, 156});
  UiKit::TextButton(toggleObject, "Rules on", {1, 1, 1, 1}, {1, 1, 1, 1}, 30);
  toggleObject.FindDescendant("Label")->AddComponent<CustomizableContrast>();
  auto& toggle = toggleObject.AddComponent<ToggleButton>();
  toggle.isEnabled = true;
  toggle.enabledColor = UiColor::PRIMARY;
  toggle.enabledText = "Rules on";
  toggle.disabledColor = UiColor::WARN;
  toggle.disabledText = "Rules off";
  toggle.onToggled.Subscribe(panel, [&panel](bool on) { panel.OnDisableButtonToggled(on); });
  tour.HandHidden(TourControl::DisableAll, toggleObject);

  // The list: a clipped viewport that catches drags, its content holding the cards.
  SceneObject& viewport = UiKit::Element(screen, "RuleList");
  Layout::Fill(viewport, {.left = 30, .right = 30, .top = 262, .bottom = 170});
  viewport.AddComponent<RectMask>();
  UiKit::Panel(viewport, {0, 0, 0, 0});
  auto& scroll = viewport.AddComponent<ScrollRect>();
  SceneObject& content = UiKit::Element(viewport, "Content");
  auto& contentRect = UiKit::RectOf(content);
  contentRect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
  contentRect.sizeDelta = {0.0f, 0.0f};
  scroll.content = &contentRect;
  auto& adapter = content.AddComponent<RuleOverviewAdapter>();
  adapter.ruleDisplayTemplate = [palette](SceneObject& root) { RuleDisplay::Build(root, palette, 0); };
  tour.Hand(TourControl::OverviewDelete, {[list = ComponentRef<RuleOverviewAdapter>(&adapter)] {
                                            if (list) list->SetAllowDelete(false);
                                          },
                                          [list = ComponentRef<RuleOverviewAdapter>(&adapter)] {
                                            if (list) list->SetAllowDelete(true);
                                          }});

  // Shown instead of the list when there is no rule: what to do first.
  SceneObject& empty = UiKit::Element(screen, "EmptyNote");
  Layout::Fill(empty, {.left = 70, .right = 70, .top = 262, .bottom = 190});
  SceneObject& emptyText = UiKit::Element(empty, "Text");
  Layout::Fill(emptyText, {.left = 10, .right = 10});
  Layout::OnResize(empty, [&emptyText](glm::vec2 size) {
    // 220 high, 40 above the middle, where the note has the room.
    const float margin = std::max(0.0f, (size.y - 220) * 0.5f);
    Layout::Fill(emptyText, {.left = 10, .right = 10, .top = std::max(0.0f, margin - 40), .bottom = margin + 40});
  });
  Text& note = UiKit::Label(emptyText,
                            "No rules yet.\nA rule decides what the dice show when you press its trigger zone before "
                            "a roll. Tap \"Add rule\" below to make your first one.",
                            30, palette.textDim);
  note.lineSpacing = 1.15f;
  note.minFontSize = 20;
  SceneObject& arrow = UiKit::Element(empty, "Arrow");
  Layout::Pin(arrow, Anchor::Bottom, {80, 80}, {0, 10});
  auto& arrowIcon = arrow.AddComponent<Icon>();
  arrowIcon.SetIcon("expand_more");
  arrowIcon.color = palette.textDim;
  empty.SetActive(false);

  // Room on each side for the tour's arrow beside it.
  SceneObject& add = UiKit::Element(screen, "AddRuleButton");
  Layout::Pin(add, Anchor::Bottom, {kAddRuleWidth, 100}, {0, 44});
  Layout::OnResize(screen, [&add](glm::vec2 size) {
    UiKit::RectOf(add).sizeDelta.x = Layout::AtMost(kAddRuleWidth, size.x - 2 * kArrowRoom);
  });
  Button& addButton = UiKit::ThemedTextButton(add, "Add rule", UiColor::PRIMARY, 34);
  addButton.onClick.Subscribe(panel, [&panel] { panel.OnAddRuleButtonClicked(); });
  tour.HandNotInteractable(TourControl::OverviewAddRule, addButton);
}

}  // namespace tumbo
