#include "shell/ScreenTable.h"

#include <array>

#include "platform/host/Assert.h"
#include "rulescreens/AddRulePanel.h"
#include "customize/ButtonPanel.h"
#include "customize/CustomizationPanel.h"
#include "customize/DiceSetInputPanel.h"
#include "customize/FloorPanel.h"
#include "rolling/MainPanel.h"
#include "rulescreens/RuleOverviewPanel.h"

namespace tumbo {
namespace {

const std::array<ScreenEntry, 7>& Table() {
  static const std::array<ScreenEntry, 7> table{{
      {UiScreen::Main, "Main", "", UiScreen::Main, MainPanel::Build},
      {UiScreen::RuleOverview, "RuleOverview", "Rules", UiScreen::Main, RuleOverviewPanel::Build},
      {UiScreen::AddRule, "AddRule", "New rule", UiScreen::RuleOverview, AddRulePanel::Build},
      {UiScreen::Customization, "Customization", "Customize", UiScreen::Main, CustomizationPanel::Build},
      {UiScreen::DiceSetInput, "DiceSetInput", "Dice set", UiScreen::Customization, DiceSetInputPanel::Build},
      {UiScreen::Floor, "FloorScreen", "Floor", UiScreen::Customization, FloorPanel::Build},
      {UiScreen::Button, "ButtonScreen", "Colours", UiScreen::Customization, ButtonPanel::Build},
  }};
  return table;
}

}  // namespace

std::span<const ScreenEntry> AllScreens() { return Table(); }

const ScreenEntry& ScreenInfo(UiScreen screen) {
  for (const ScreenEntry& e : Table())
    if (e.screen == screen) return e;
  AssertFailed("ScreenInfo", "no screen table row for UiScreen " + std::to_string(static_cast<int>(screen)));
}

}  // namespace tumbo
