/*
 * Turns what happens in the app into named analytics events with typed parameters. The Log methods
 * collect parameters through small helpers and hand them to Send, which passes one event to
 * Analytics::Log. Rules, dice sets and materials are flattened into key and value pairs, with a
 * prefix to keep the keys apart when objects are nested or paired. Some methods also update the
 * persistent-looking counters in Stats, so leaving out such a call changes those counts as well as
 * the events.
 */
#include "services/AnalyticsController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "services/Stats.h"
#include "platform/host/Saturating.h"

namespace tumbo {
namespace {

AnalyticsParam Text(std::string name, std::string_view value) { return {std::move(name), std::string(value)}; }
AnalyticsParam Integer(std::string name, std::int64_t value) { return {std::move(name), value}; }
// Booleans travel as the texts "true" and "false", not as numbers.
AnalyticsParam YesNo(std::string name, bool value) { return Text(std::move(name), value ? "true" : "false"); }

void Send(std::string_view name, std::vector<AnalyticsParam> params = {}) {
  Analytics::Log(AnalyticsEvent{std::string(name), std::move(params), {}});
}

// Takes the second list by value and moves its elements out, so a temporary passed in is not
// copied. The order is kept: existing parameters first.
void Append(std::vector<AnalyticsParam>& to, std::vector<AnalyticsParam> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Shared by the two direct ways to randomize. The total goes up by one and stops at its maximum
// instead of overflowing, while the count of rolls since then starts again at zero.
void CountRandomize() {
  Stats::SetTimesRandomized(SaturatingAdd(Stats::TimesRandomized(), 1));
  Stats::SetTimesRolledSinceRandomize(0);
}

}  // namespace

// Gives six upper-case hex digits for red, green and blue; alpha is dropped. For example (1, 0.5,
// 0, 1) scales to 255, 127.5 and 0, which round to 255, 128 and 0 and give "FF8000".
std::string AnalyticsController::ColorHex(glm::vec4 color) {
  auto channel = [](float c) {
    double scaled = static_cast<double>(c) * 255.0;
    // NaN has to be caught here, because clamp would let it through and converting it to int is
    // undefined. Values out of range, infinities included, are clamped to 0 or 255.
    if (std::isnan(scaled)) return 0;
    // nearbyint rounds an exact half to the even neighbour (127.5 -> 128, 0.5 -> 0).
    return static_cast<int>(std::clamp(std::nearbyint(scaled), 0.0, 255.0));
  };
  // Six digits and the terminating zero need 7 bytes. The clamp above keeps each channel to two
  // digits, so the text cannot be cut off.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
  return buf;
}

// Every rule gives its kind, number of dice and trigger; a sum rule adds its total and a
// combination rule its faces. A rule of neither type ends with those three. The prefix is joined
// without a separator, so "replacee" gives the key "replaceerule_rule".
std::vector<AnalyticsParam> AnalyticsController::GetBaseRuleParameters(const BaseRule& rule, std::string_view prefix) {
  const std::string p(prefix);
  std::vector<AnalyticsParam> params{Text(p + "rule_rule", RuleName(rule.rule)),
                                     Integer(p + "rule_number_of_dice", rule.numberOfDice),
                                     Text(p + "rule_trigger", TriggerName(rule.trigger))};
  if (const auto* sum = AsSumRule(rule)) {
    params.push_back(Integer(p + "rule_sum", sum->sum));
  } else if (const auto* combination = AsCombinationRule(rule)) {
    // Sorts a copy, leaving the rule untouched, so the same faces in another order are reported
    // alike: 6, 1, 3 becomes "1,3,6". An empty combination gives an empty text.
    std::vector<std::int32_t> faces = combination->combination;
    std::sort(faces.begin(), faces.end());
    std::string joined;
    for (std::size_t i = 0; i < faces.size(); ++i) joined += (i ? "," : "") + std::to_string(faces[i]);
    params.push_back(Text(p + "rule_combination", joined));
  }
  return params;
}

// Reports the immutable flag and then each die that has a material, reusing
// GetDiceMaterialParameters with a longer prefix per die.
std::vector<AnalyticsParam> AnalyticsController::GetDiceSetParameters(const DiceSet& diceSet, std::string_view prefix) {
  const std::string p(prefix);
  std::vector<AnalyticsParam> params{YesNo(p + "set_immutable", diceSet.immutable)};
  for (std::size_t i = 0; i < diceSet.diceMaterials.size(); ++i) {
    // An empty slot is skipped but keeps its number: with only the first and third set, the keys
    // start with "set_dice_1" and "set_dice_3".
    if (!diceSet.diceMaterials[i]) continue;
    Append(params, GetDiceMaterialParameters(*diceSet.diceMaterials[i], p + "set_dice_" + std::to_string(i + 1)));
  }
  return params;
}

std::vector<AnalyticsParam> AnalyticsController::GetDiceMaterialParameters(const DiceMaterial& diceMaterial,
                                                                           std::string_view prefix) {
  const std::string p(prefix);
  // A missing colour is sent as an empty text, so all three keys are present for each material.
  auto hex = [](const ColorPtr& c) { return c ? ColorHex(c->ToColor()) : std::string(); };
  return {Text(p + "dice_effect", DiceEffectName(diceMaterial.effect)),
          Text(p + "dice_primary", hex(diceMaterial.primaryColor)),
          Text(p + "dice_secondary", hex(diceMaterial.secondaryColor))};
}

// ---- dice and rolls ----

void AnalyticsController::LogRoll(int amountOfDice, bool cheatsEnabled, const BaseRule* baseRule) {
  // All three roll counters go up for each roll, with or without a rule, before the event is sent.
  // Of these, only the count since the last randomize is set back to zero in this code.
  Stats::SetTimesRolled(SaturatingAdd(Stats::TimesRolled(), 1));
  Stats::SetTimesRolledSinceRandomize(SaturatingAdd(Stats::TimesRolledSinceRandomize(), 1));
  Stats::SetTimesRolledSinceInterstitial(SaturatingAdd(Stats::TimesRolledSinceInterstitial(), 1));
  std::vector<AnalyticsParam> params{Integer("dice_amount", amountOfDice), YesNo("cheats_enabled", cheatsEnabled),
                                     YesNo("cheat_roll", baseRule != nullptr)};
  // A non-null rule is what marks the roll as a cheat roll. Its parameters join the same event,
  // and the separate cheat counter goes up; cheatsEnabled alone does neither.
  if (baseRule) {
    Append(params, GetBaseRuleParameters(*baseRule, ""));
    Stats::SetTimesCheated(SaturatingAdd(Stats::TimesCheated(), 1));
  }
  Send("dice_roll", std::move(params));
}

void AnalyticsController::LogDiceAdded(int amount) { Send("dice_added", {Integer("amount_of_dice", amount)}); }
void AnalyticsController::LogDiceRemoved(int amount) { Send("dice_removed", {Integer("amount_of_dice", amount)}); }
void AnalyticsController::LogDiceReset() { Send("dice_reset"); }

// ---- screens and rules ----

void AnalyticsController::LogScreenOpen(std::string_view screen) {
  Send("ui_screen_opened", {Text("ui_screen", screen)});
}
void AnalyticsController::LogRulesDisabled(bool disabled) {
  // Sends the words "disabled" and "enabled" instead of the true or false that YesNo would give.
  Send("rules_disabled", {Text("disabled", disabled ? "disabled" : "enabled")});
}
void AnalyticsController::LogRuleCreated(const BaseRule& baseRule) {
  Send("rule_created", GetBaseRuleParameters(baseRule, ""));
}
void AnalyticsController::LogRuleRemoved(const BaseRule& baseRule) {
  Send("rule_removed", GetBaseRuleParameters(baseRule, ""));
}
void AnalyticsController::LogRuleReplaced(const BaseRule& replacee, const BaseRule& replacer) {
  // Both rules go into one event. Without the two prefixes their keys would be identical and could
  // not be told apart.
  auto params = GetBaseRuleParameters(replacee, "replacee");
  Append(params, GetBaseRuleParameters(replacer, "replacer"));
  Send("rule_replaced", std::move(params));
}
void AnalyticsController::LogRuleReplacePopupOpened() { Send("rule_replace_popup_opened"); }
void AnalyticsController::LogRuleReplacePopupClosedWithReplace() { Send("rule_replace_popup_closed_replace"); }
void AnalyticsController::LogRuleReplacePopupClosedWithCancel() { Send("rule_replace_popup_closed_cancel"); }
void AnalyticsController::LogRuleReplacePopupClosedWithOverlayClick() { Send("rule_replace_popup_closed_overlay"); }
void AnalyticsController::LogTriggerExplanationPopupOpened() { Send("trigger_explanation_popup_opened"); }
void AnalyticsController::LogTriggerExplanationPopupClosedWithButton() {
  Send("trigger_explanation_popup_closed_button");
}
void AnalyticsController::LogTriggerExplanationPopupClosedWithOverlayClick() {
  Send("trigger_explanation_popup_closed_overlay");
}

// ---- dice sets, floor and interface colours ----

void AnalyticsController::LogDiceSetCreationStarted() { Send("dice_set_create_started"); }
void AnalyticsController::LogDiceSetCreationCancelled() { Send("dice_set_create_cancelled"); }
void AnalyticsController::LogDiceSetCreationFinished(const DiceSet& diceSet) {
  Send("dice_set_create_finished", GetDiceSetParameters(diceSet, ""));
}
void AnalyticsController::LogDiceSetUpdateFinished(const DiceSet& diceSet) {
  Send("dice_set_update_finished", GetDiceSetParameters(diceSet, ""));
}
void AnalyticsController::LogDiceSetUpdateCancelled() { Send("dice_set_update_cancelled"); }
void AnalyticsController::LogDiceSetDeleted(const DiceSet& diceSet) {
  Send("dice_set_deleted", GetDiceSetParameters(diceSet, ""));
}
void AnalyticsController::LogFloorUpdated(glm::vec4 floorColor, std::string_view floorMaterialName) {
  // The colour is sent as hex without its alpha, so two colours that differ only in alpha are
  // reported alike.
  Send("floor_updated", {Text("floor_color", ColorHex(floorColor)), Text("floor_material", floorMaterialName)});
}
void AnalyticsController::LogButtonColorsUpdated(glm::vec4 primary, glm::vec4 accent, glm::vec4 warn) {
  Send("button_colors_updated", {Text("color_primary", ColorHex(primary)), Text("color_accent", ColorHex(accent)),
                                 Text("color_warn", ColorHex(warn))});
}
void AnalyticsController::LogButtonColorsReset() { Send("button_colors_reset"); }

// ---- randomize ----

void AnalyticsController::LogRandomizedFromCustomizationPanel() {
  // Counted here and in the side view's version, but not when an ad is opened or a result is
  // reset; those methods only send their event.
  CountRandomize();
  Send("randomized_customization_panel");
}
void AnalyticsController::LogRandomizeAdOpenedFromCustomizationPanel() {
  Send("randomize_ad_opened_customization_panel");
}
void AnalyticsController::LogRandomizeResetFromCustomizationPanel() { Send("randomize_reset_customization_panel"); }
void AnalyticsController::LogRandomizedFromSideView() {
  CountRandomize();
  Send("randomized_side_view");
}
void AnalyticsController::LogRandomizeAdOpenedFromSideView() { Send("randomize_ad_opened_side_view"); }
void AnalyticsController::LogRandomizeResetFromSideView() { Send("randomize_reset_side_view"); }
void AnalyticsController::LogRandomizeSideViewDismissed() { Send("randomize_side_view_dismissed"); }
void AnalyticsController::LogRandomizePopupOpened(bool introductory) {
  // Opening the popup already restarts the count of rolls since randomizing, whatever the user
  // then chooses. The number of times randomized is left alone until the popup closes with a
  // randomize.
  Stats::SetTimesRolledSinceRandomize(0);
  Send("randomize_popup_opened", {YesNo("introductory", introductory)});
}
void AnalyticsController::LogRandomizePopupClosedWithRandomize(bool introductory) {
  // Raises only the total instead of calling CountRandomize, since the roll count was set to zero
  // when the popup opened.
  Stats::SetTimesRandomized(SaturatingAdd(Stats::TimesRandomized(), 1));
  Send("randomize_popup_closed_randomize", {YesNo("introductory", introductory)});
}
void AnalyticsController::LogRandomizePopupClosedWithCancel(bool introductory) {
  Send("randomize_popup_closed_cancel", {YesNo("introductory", introductory)});
}
void AnalyticsController::LogRandomizePopupClosedWithOverlayClick(bool introductory) {
  Send("randomize_popup_closed_overlay", {YesNo("introductory", introductory)});
}

// ---- onboarding, consent, links and review ----

void AnalyticsController::LogWelcomePopupOpened() { Send("welcome_popup_opened"); }
void AnalyticsController::LogWelcomePopupClosedWithSkip() { Send("welcome_popup_closed_skip"); }
void AnalyticsController::LogWelcomePopupClosedWithTutorial() { Send("welcome_popup_closed_tutorial"); }
void AnalyticsController::LogTutorialPopupOpened() { Send("tutorial_popup_opened"); }
void AnalyticsController::LogTutorialPopupClosedWithSkip() { Send("tutorial_popup_closed_skip"); }
void AnalyticsController::LogTutorialPopupClosedWithTutorial() { Send("tutorial_popup_closed_tutorial"); }
void AnalyticsController::LogTutorialPopupClosedWithOverlayClick() { Send("tutorial_popup_closed_overlay"); }
// The flag is accepted but not sent, so a first opening and a later one give the same event.
void AnalyticsController::LogConsentPopupOpened(bool /*onFirstUse*/) { Send("consent_popup_opened"); }
void AnalyticsController::LogConsentPopupClosedWithPersonalized() { Send("consent_popup_closed_personalized"); }
void AnalyticsController::LogConsentPopupClosedWithNonPersonalized() {
  Send("consent_popup_closed_non_personalized");
}
void AnalyticsController::LogConsentPopupLearnMoreClicked() { Send("consent_popup_learn_more_clicked"); }
void AnalyticsController::LogPolicyLinkOpened(std::string_view link) {
  Send("policy_link_opened", {Text("policy link", link)});
}
void AnalyticsController::LogPrivacyPolicyLinkOpenedFromCustomization() {
  Send("privacy_policy_opened_from_customization");
}
void AnalyticsController::LogContactPopupOpened() { Send("contact_popup_opened"); }
void AnalyticsController::LogContactPopupClosedWithEmail() { Send("contact_popup_closed_email"); }
void AnalyticsController::LogContactPopupClosedWithCancel() { Send("contact_popup_closed_cancel"); }
void AnalyticsController::LogContactPopupClosedWithOverlayClick() { Send("contact_popup_closed_overlay"); }
void AnalyticsController::LogCompletedReviewFlow() { Send("completed_review_flow"); }

}  // namespace tumbo
