/*
 * Holds the two tables the interface is built from and the lookups over the screen table. A screen
 * row names its panel's Build directly, while a popup row wraps its type's Build in a lambda made
 * by Row. Both tables are function-local statics: they are filled on the first call and live until
 * the program ends, so spans and row references handed out stay valid.
 */
#include "interface/Interface.h"

#include "ads/RewardedAdView.h"
#include "customize/ButtonPanel.h"
#include "customize/ColorPopup.h"
#include "customize/CustomizationPanel.h"
#include "customize/DiceSetInputPanel.h"
#include "customize/FloorPanel.h"
#include "dialogs/ConsentPopup.h"
#include "dialogs/ContactPopup.h"
#include "dialogs/NoConnectionPopup.h"
#include "dialogs/TriggerExplanationPopup.h"
#include "onboarding/StoreReviewPopup.h"
#include "onboarding/TutorialPopup.h"
#include "platform/host/Assert.h"
#include "randomize/RandomizePopup.h"
#include "rolling/MainPanel.h"
#include "rulescreens/AddRulePanel.h"
#include "rulescreens/RuleOverviewPanel.h"
#include "rulescreens/RuleReplacePopup.h"
#include "shell/LoadingIndicator.h"

namespace tumbo {
namespace {

// The lambda captures nothing and discards any value T::Build returns, so popup types need not
// agree on a return type to fit PopupBuilder.
template <class T>
PopupEntry Row(std::string_view name) {
  return {name, [](SceneObject& layer, const UiPalette& palette) { T::Build(layer, palette); }};
}

}  // namespace

// Main is slot 0 and its own way back; the rule screens take negative slots, the customization
// screens positive ones. DiceSetInput, Floor and Button share slot 2, so a slot alone does not
// identify a screen.
std::span<const ScreenEntry> AllScreens() {
  // screen, name, object name, slot, title, way back, builder
  static const ScreenEntry table[] = {
      {UiScreen::Main, "Main", "Main", 0, "", UiScreen::Main, MainPanel::Build},
      {UiScreen::RuleOverview, "RuleOverview", "RuleOverview", -1, "Rules", UiScreen::Main, RuleOverviewPanel::Build},
      {UiScreen::AddRule, "AddRule", "AddRule", -2, "New rule", UiScreen::RuleOverview, AddRulePanel::Build},
      {UiScreen::Customization, "Customization", "Customization", 1, "Customize", UiScreen::Main, CustomizationPanel::Build},
      {UiScreen::DiceSetInput, "DiceSetInput", "DiceSetInput", 2, "Dice set", UiScreen::Customization, DiceSetInputPanel::Build},
      {UiScreen::Floor, "Floor", "FloorScreen", 2, "Floor", UiScreen::Customization, FloorPanel::Build},
      {UiScreen::Button, "Button", "ButtonScreen", 2, "Colours", UiScreen::Customization, ButtonPanel::Build},
  };
  return table;
}

std::span<const PopupEntry> AllPopups() {
  // Bottom to top: a later row lies over the earlier ones.
  static const PopupEntry table[] = {
      Row<NoConnectionPopup>("NoConnectionPopup"),
      Row<RuleReplacePopup>("RuleReplacePopup"),
      Row<TriggerExplanationPopup>("TriggerExplanationPopup"),
      Row<StoreReviewPopup>("StoreReviewPopup"),
      Row<ColorPopup>("ColorPopup"),
      Row<ContactPopup>("ContactPopup"),
      Row<ConsentPopup>("ConsentPopup"),
      Row<RandomizePopup>("RandomizePopup"),
      Row<TutorialPopup>("TutorialPopup"),
      Row<LoadingIndicator>("LoadingIndicator"),
      Row<RewardedAdView>("RewardedAdView"),
  };
  return table;
}

const ScreenEntry& ScreenInfo(UiScreen screen) {
  for (const ScreenEntry& e : AllScreens())
    if (e.screen == screen) return e;
  // Control must not come back from here: there is no row to return a reference to.
  AssertFailed("ScreenInfo", "no screen table row for UiScreen " + std::to_string(static_cast<int>(screen)));
}

std::string_view UiScreenName(UiScreen screen) {
  for (const ScreenEntry& e : AllScreens())
    if (e.screen == screen) return e.name;
  // Unlike in ScreenInfo, a missing row is an ordinary answer here.
  return {};
}

}  // namespace tumbo
