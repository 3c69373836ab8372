/*
 * Checks the events that AnalyticsController sends and the usage counters in Stats that some of
 * those calls move. A test calls a logging function, a recording client inside the test
 * environment keeps the event, and the test compares its name and its parameters, including their
 * order, with literal values. The counters persist through Prefs and are also held in caches, so a
 * test that writes Prefs directly has to drop the caches before Stats is read. Table-driven tests
 * clear the recorded events before each row, because the shared helper expects exactly one event.
 */
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

#include "services/Stats.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"
#include "services/AnalyticsController.h"
#include "support/RecordFixtures.h"

namespace tumbo {
namespace {

using Params = std::vector<AnalyticsParam>;

// The explicit std::string makes the expected value text, so it compares equal only to a parameter
// logged as text; "true" here is the word, not a boolean.
AnalyticsParam T(const char* name, const char* value) { return {name, std::string(value)}; }
// Taking the number as int64 lets a plain literal such as 3 be passed while the parameter still
// holds the integer type, which keeps it distinct from the text "3".
AnalyticsParam I(const char* name, std::int64_t value) { return {name, value}; }

// GoogleTest builds a new fixture for each test, so the environment and its recorded events start
// fresh, while the caches in Stats are static and would carry over from the test before.
class AnalyticsTest : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so the counters read next come from this test's own
  // environment and not from values cached under an earlier one.
  void SetUp() override { Stats::ResetCaches(); }

  // Returns the one recorded event. The size check is not fatal, so the function continues after a
  // mismatch: an empty list yields a default event instead of calling back() on nothing, and a
  // longer list yields the newest event with the failure already reported. It does not clear the
  // list, so a second logging call in the same test needs Clear first.
  AnalyticsEvent Only() {
    auto events = _client->Events();
    EXPECT_EQ(events.size(), 1u);
    return events.empty() ? AnalyticsEvent{} : events.back();
  }

  // Must stay declared before _client, whose initializer reads _env.analytics; members are
  // initialized in declaration order.
  testing::TestEnvironment _env;
  // A raw pointer into the environment, usable only while _env lives.
  RecordingAnalyticsClient* _client = _env.analytics;
};

// Fixes the rule class, so a test states only the faces, the number of dice and the trigger. The
// two counts are independent: three faces may be given for a rule on four dice.
RulePtr Combination(std::vector<int> faces, int dice, Trigger trigger) {
  return testing::MakeCombinationRule(RuleClass::CombinationRule, std::move(faces), dice, trigger);
}

// A constant function pointer that serves as a short name. The arguments are the rule class, the
// rule kind, the sum, the number of dice and the trigger, so 7, 2 means a sum of 7 on two dice.
// Default arguments do not carry over through a pointer, so a call has to give all five.
constexpr auto Sum = testing::MakeSumRule;

TEST_F(AnalyticsTest, FreeRollCountsButDoesNotCheat) {
  // The null rule is what makes the roll a free one. The flag before it only reports whether
  // cheats are enabled, so cheats_enabled can be "true" while cheat_roll is "false".
  AnalyticsController::LogRoll(3, true, nullptr);
  auto e = Only();
  EXPECT_EQ(e.name, "dice_roll");
  EXPECT_EQ(e.params, (Params{I("dice_amount", 3), T("cheats_enabled", "true"), T("cheat_roll", "false")}));
  EXPECT_FALSE(e.time.empty());
  // The counters start at zero in the new environment, so one free roll brings each of the three
  // roll counters to 1 and leaves TimesCheated alone.
  EXPECT_EQ(Stats::TimesRolled(), 1);
  EXPECT_EQ(Stats::TimesRolledSinceRandomize(), 1);
  EXPECT_EQ(Stats::TimesRolledSinceInterstitial(), 1);
  EXPECT_EQ(Stats::TimesCheated(), 0);
}

// An edited or damaged store may hold any integer: a counter at (or past) the top of int stays
// there when counted once more, never wraps to a negative count (nor overflows, for UBSan).
TEST_F(AnalyticsTest, CountersAtTheTopOfTheirRangeStayThere) {
  const std::string_view keys[] = {Stats::TimesRolledKey, Stats::TimesRolledSinceRandomizeKey,
                                   Stats::TimesRolledSinceInterstitialKey, Stats::TimesCheatedKey,
                                   Stats::TimesRandomizedKey};
  // The values are the top of int itself, the first one past it (2147483648), one far past it, and
  // the top of the 64-bit range, where adding 1 before clamping would overflow even 64 bits.
  for (std::int64_t stored : {std::int64_t{INT32_MAX}, std::int64_t{1} << 31, std::int64_t{1} << 40, INT64_MAX}) {
    SCOPED_TRACE(stored);
    // The keys are written straight to Prefs, behind the back of Stats, so values cached in the
    // previous round must go first or they could hide the new ones.
    Stats::ResetCaches();
    for (std::string_view key : keys) Prefs::SetInt(key, stored);
    RulePtr rule = Sum(RuleClass::SumRule, Rule::Sum, 7, 2, Trigger::LeftTop);
    // Rolling with a rule counts in the three roll counters and in TimesCheated; the popup call
    // after it counts in TimesRandomized, so the two calls together touch all five keys.
    AnalyticsController::LogRoll(2, true, rule.get());
    AnalyticsController::LogRandomizePopupClosedWithRandomize(false);
    for (std::string_view key : keys) {
      if (key == Stats::TimesRolledSinceRandomizeKey) continue;  // the popup's randomize starts it again
      // GetLong reads the stored number at full width, so this also proves that an oversized value
      // such as 2^40 was written back as 2147483647 and not merely clamped when read.
      EXPECT_EQ(Prefs::GetLong(key), INT32_MAX) << key;
    }
  }
  Prefs::SetInt(Stats::TimesCheatedKey, std::int64_t{-1} << 40);
  Stats::ResetCaches();
  EXPECT_EQ(Stats::TimesCheated(), INT32_MIN) << "and a counter far below reads as the bottom of int";
}

TEST_F(AnalyticsTest, RiggedRollCarriesTheRuleWithSortedFaces) {
  // The faces are given unsorted and with a repeat: {6, 1, 6} must be logged as "1,6,6", sorted
  // with the duplicate kept. LogRoll gets a plain pointer, and the local variable keeps the rule
  // alive during the call.
  RulePtr rule = Combination({6, 1, 6}, 3, Trigger::LeftBottom);
  AnalyticsController::LogRoll(3, true, rule.get());
  EXPECT_EQ(Only().params, (Params{I("dice_amount", 3), T("cheats_enabled", "true"), T("cheat_roll", "true"),
                                   T("rule_rule", "Combination"), I("rule_number_of_dice", 3),
                                   T("rule_trigger", "LeftBottom"), T("rule_combination", "1,6,6")}));
  EXPECT_EQ(Stats::TimesRolled(), 1);
  EXPECT_EQ(Stats::TimesCheated(), 1);
}

// Four parameters per rule, the replaced one first. The two prefixes differ in a single letter,
// "replacee" against "replacer", and each stands directly before the usual "rule_" names. Sums of
// 7 and 4 show that the rules are not swapped.
TEST_F(AnalyticsTest, ReplacedRuleGivesEightPrefixedParameters) {
  AnalyticsController::LogRuleReplaced(*Sum(RuleClass::SumRule, Rule::Sum, 7, 2, Trigger::LeftTop),
                                       *Sum(RuleClass::SumLessRule, Rule::SumLess, 4, 2, Trigger::LeftTop));
  auto e = Only();
  EXPECT_EQ(e.name, "rule_replaced");
  EXPECT_EQ(e.params, (Params{T("replaceerule_rule", "Sum"), I("replaceerule_number_of_dice", 2),
                              T("replaceerule_trigger", "LeftTop"), I("replaceerule_sum", 7),
                              T("replacerrule_rule", "SumLess"), I("replacerrule_number_of_dice", 2),
                              T("replacerrule_trigger", "LeftTop"), I("replacerrule_sum", 4)}));
}

TEST_F(AnalyticsTest, RuleOfNeitherFamilyHasThreeParametersAndAvoidRuleItsFaces) {
  RulePtr avoid = MakeRule(RuleClass::CombinationAvoidRule);
  // The cast is unchecked, so it is valid only because the class requested above derives from
  // BaseCombinationRule; another rule class here would be undefined behaviour.
  static_cast<BaseCombinationRule&>(*avoid).combination = {3, 1, 3};
  auto params = AnalyticsController::GetBaseRuleParameters(*avoid, "x");
  // Three common parameters come first and the faces follow at index 3. The check is fatal because
  // the next line indexes that element.
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[3], T("xrule_combination", "1,3,3"));
}

// One parameter for the set plus three for each of six dice gives 19. Dice are numbered from 1 in
// the names, and the die at index i starts at parameter 1 + 3 * i.
TEST_F(AnalyticsTest, DiceSetGivesNineteenParameters) {
  DiceSet set;
  set.immutable = true;
  for (int i = 0; i < kDiceInSet; ++i) {
    auto m = std::make_shared<DiceMaterial>();
    // Only the die at index 2 is Glass, so its effect must appear at 1 + 3 * 2 = 7 under the
    // number 3; an order or numbering slip would show there.
    m->effect = i == 2 ? DiceEffect::Glass : DiceEffect::Plain;
    m->primaryColor = MakeColor(1, 0.5f, 0);
    m->secondaryColor = MakeColor(1, 1, 1);
    set.diceMaterials.push_back(m);
  }
  AnalyticsController::LogDiceSetCreationFinished(set);
  auto e = Only();
  EXPECT_EQ(e.name, "dice_set_create_finished");
  ASSERT_EQ(e.params.size(), 19u);
  EXPECT_EQ(e.params[0], T("set_immutable", "true"));
  EXPECT_EQ(e.params[1], T("set_dice_1dice_effect", "Plain"));
  EXPECT_EQ(e.params[2], T("set_dice_1dice_primary", "FF8000"));
  EXPECT_EQ(e.params[3], T("set_dice_1dice_secondary", "FFFFFF"));
  EXPECT_EQ(e.params[7], T("set_dice_3dice_effect", "Glass"));
  EXPECT_EQ(e.params[18], T("set_dice_6dice_secondary", "FFFFFF"));
}

// Each channel is scaled by 255, rounded and written as two upper-case hex digits in the order
// red, green, blue: 0.75 becomes 191.25, then 191, then BF.
TEST_F(AnalyticsTest, ColourHexRoundsHalvesToEvenAndClamps) {
  struct Case {
    glm::vec4 color;
    const char* hex;
  };
  const Case cases[] = {
      {{1, 0.5f, 0, 1}, "FF8000"},            // 127.5 -> 128
      {{0.5f, 0.25f, 0.75f, 0}, "8040BF"},     // 127.5 -> 128, 63.75 -> 64, 191.25 -> 191
      {{-0.2f, 1.7f, 0.1f, 1}, "00FF1A"},     // clamped; 0.1f * 255 is a little over 25.5
      {{1, 1, 1, 0}, "FFFFFF"},               // alpha not included
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(AnalyticsController::ColorHex(c.color), c.hex);
  }
}

TEST_F(AnalyticsTest, EventsWithSimpleParameters) {
  struct Case {
    std::function<void()> log;
    const char* name;
    Params params;
  };
  // An argument does not always become a parameter of the same form: LogRulesDisabled turns its
  // flag into the words "disabled" and "enabled", and LogConsentPopupOpened sends nothing of its
  // flag. A default DiceSet has no materials, so only set_immutable remains. The lambdas build
  // their rules when called, and those temporaries live until the logging call returns.
  const Case cases[] = {
      {[] { AnalyticsController::LogScreenOpen("DiceSetInput"); }, "ui_screen_opened", {T("ui_screen", "DiceSetInput")}},
      {[] { AnalyticsController::LogRulesDisabled(true); }, "rules_disabled", {T("disabled", "disabled")}},
      {[] { AnalyticsController::LogRulesDisabled(false); }, "rules_disabled", {T("disabled", "enabled")}},
      {[] { AnalyticsController::LogDiceAdded(4); }, "dice_added", {I("amount_of_dice", 4)}},
      {[] { AnalyticsController::LogDiceRemoved(2); }, "dice_removed", {I("amount_of_dice", 2)}},
      {[] { AnalyticsController::LogDiceReset(); }, "dice_reset", {}},
      {[] { AnalyticsController::LogPolicyLinkOpened("Privacy policy"); }, "policy_link_opened", {T("policy link", "Privacy policy")}},
      {[] { AnalyticsController::LogConsentPopupOpened(true); }, "consent_popup_opened", {}},
      {[] { AnalyticsController::LogRandomizePopupClosedWithCancel(true); }, "randomize_popup_closed_cancel", {T("introductory", "true")}},
      {[] { AnalyticsController::LogFloorUpdated({0, 0, 1, 1}, "Wood"); }, "floor_updated",
       {T("floor_color", "0000FF"), T("floor_material", "Wood")}},
      {[] { AnalyticsController::LogButtonColorsUpdated({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}); }, "button_colors_updated",
       {T("color_primary", "FF0000"), T("color_accent", "00FF00"), T("color_warn", "0000FF")}},
      {[] { AnalyticsController::LogRuleReplacePopupClosedWithOverlayClick(); }, "rule_replace_popup_closed_overlay", {}},
      {[] { AnalyticsController::LogTriggerExplanationPopupClosedWithButton(); }, "trigger_explanation_popup_closed_button", {}},
      {[] { AnalyticsController::LogDiceSetCreationStarted(); }, "dice_set_create_started", {}},
      {[] { AnalyticsController::LogRandomizeAdOpenedFromSideView(); }, "randomize_ad_opened_side_view", {}},
      {[] { AnalyticsController::LogRandomizeSideViewDismissed(); }, "randomize_side_view_dismissed", {}},
      {[] { AnalyticsController::LogWelcomePopupClosedWithTutorial(); }, "welcome_popup_closed_tutorial", {}},
      {[] { AnalyticsController::LogTutorialPopupClosedWithOverlayClick(); }, "tutorial_popup_closed_overlay", {}},
      {[] { AnalyticsController::LogConsentPopupClosedWithNonPersonalized(); }, "consent_popup_closed_non_personalized", {}},
      {[] { AnalyticsController::LogPrivacyPolicyLinkOpenedFromCustomization(); }, "privacy_policy_opened_from_customization", {}},
      {[] { AnalyticsController::LogContactPopupClosedWithEmail(); }, "contact_popup_closed_email", {}},
      {[] { AnalyticsController::LogCompletedReviewFlow(); }, "completed_review_flow", {}},
      {[] { AnalyticsController::LogRoll(1, false, nullptr); }, "dice_roll",
       {I("dice_amount", 1), T("cheats_enabled", "false"), T("cheat_roll", "false")}},
      {[] { AnalyticsController::LogRuleCreated(*Sum(RuleClass::SumAvoidRule, Rule::SumAvoid, 7, 2, Trigger::RightBottom)); },
       "rule_created",
       {T("rule_rule", "SumAvoid"), I("rule_number_of_dice", 2), T("rule_trigger", "RightBottom"), I("rule_sum", 7)}},
      {[] { AnalyticsController::LogRuleRemoved(*Combination({2, 5, 1}, 4, Trigger::RightTop)); }, "rule_removed",
       {T("rule_rule", "Combination"), I("rule_number_of_dice", 4), T("rule_trigger", "RightTop"),
        T("rule_combination", "1,2,5")}},
      {[] { AnalyticsController::LogDiceSetUpdateFinished(DiceSet()); }, "dice_set_update_finished", {T("set_immutable", "false")}},
      {[] { AnalyticsController::LogDiceSetDeleted(DiceSet()); }, "dice_set_deleted", {T("set_immutable", "false")}},
      {[] { AnalyticsController::LogRandomizePopupOpened(true); }, "randomize_popup_opened", {T("introductory", "true")}},
      {[] { AnalyticsController::LogRandomizePopupClosedWithRandomize(false); }, "randomize_popup_closed_randomize", {T("introductory", "false")}},
      {[] { AnalyticsController::LogRandomizePopupClosedWithOverlayClick(false); }, "randomize_popup_closed_overlay", {T("introductory", "false")}},
      {[] { AnalyticsController::LogRuleReplacePopupOpened(); }, "rule_replace_popup_opened", {}},
      {[] { AnalyticsController::LogRuleReplacePopupClosedWithReplace(); }, "rule_replace_popup_closed_replace", {}},
      {[] { AnalyticsController::LogRuleReplacePopupClosedWithCancel(); }, "rule_replace_popup_closed_cancel", {}},
      {[] { AnalyticsController::LogTriggerExplanationPopupOpened(); }, "trigger_explanation_popup_opened", {}},
      {[] { AnalyticsController::LogTriggerExplanationPopupClosedWithOverlayClick(); }, "trigger_explanation_popup_closed_overlay", {}},
      {[] { AnalyticsController::LogDiceSetCreationCancelled(); }, "dice_set_create_cancelled", {}},
      {[] { AnalyticsController::LogDiceSetUpdateCancelled(); }, "dice_set_update_cancelled", {}},
      {[] { AnalyticsController::LogButtonColorsReset(); }, "button_colors_reset", {}},
      {[] { AnalyticsController::LogRandomizeResetFromSideView(); }, "randomize_reset_side_view", {}},
      {[] { AnalyticsController::LogWelcomePopupOpened(); }, "welcome_popup_opened", {}},
      {[] { AnalyticsController::LogWelcomePopupClosedWithSkip(); }, "welcome_popup_closed_skip", {}},
      {[] { AnalyticsController::LogTutorialPopupOpened(); }, "tutorial_popup_opened", {}},
      {[] { AnalyticsController::LogTutorialPopupClosedWithSkip(); }, "tutorial_popup_closed_skip", {}},
      {[] { AnalyticsController::LogTutorialPopupClosedWithTutorial(); }, "tutorial_popup_closed_tutorial", {}},
      {[] { AnalyticsController::LogConsentPopupClosedWithPersonalized(); }, "consent_popup_closed_personalized", {}},
      {[] { AnalyticsController::LogConsentPopupLearnMoreClicked(); }, "consent_popup_learn_more_clicked", {}},
      {[] { AnalyticsController::LogContactPopupOpened(); }, "contact_popup_opened", {}},
      {[] { AnalyticsController::LogContactPopupClosedWithCancel(); }, "contact_popup_closed_cancel", {}},
      {[] { AnalyticsController::LogContactPopupClosedWithOverlayClick(); }, "contact_popup_closed_overlay", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second row would find two events and fail the single-event check.
    _client->Clear();
    c.log();
    auto e = Only();
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.params, c.params);
  }
}

TEST_F(AnalyticsTest, RandomizeEventsUpdateTheStatistics) {
  struct Case {
    std::function<void()> log;
    const char* name;
    int randomized;        // TimesRandomized afterwards (starting from 3)
    int sinceRandomize;    // TimesRolledSinceRandomize afterwards (starting from 10)
  };
  // Opening the popup already restarts the rolls-since count, and confirming it only raises the
  // randomize count. From 3 and 10, opening gives 3 and 0, and confirming afterwards would give 4
  // and 0; the confirming row starts without an opening, so it keeps 10.
  const Case cases[] = {
      {AnalyticsController::LogRandomizedFromCustomizationPanel, "randomized_customization_panel", 4, 0},
      {AnalyticsController::LogRandomizedFromSideView, "randomized_side_view", 4, 0},
      {[] { AnalyticsController::LogRandomizePopupOpened(false); }, "randomize_popup_opened", 3, 0},
      {[] { AnalyticsController::LogRandomizePopupClosedWithRandomize(false); }, "randomize_popup_closed_randomize", 4, 10},
      {[] { AnalyticsController::LogRandomizePopupClosedWithOverlayClick(true); }, "randomize_popup_closed_overlay", 3, 10},
      {AnalyticsController::LogRandomizeAdOpenedFromCustomizationPanel, "randomize_ad_opened_customization_panel", 3, 10},
      {AnalyticsController::LogRandomizeResetFromCustomizationPanel, "randomize_reset_customization_panel", 3, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both counters are set again for each row, since the row before may have changed them: after
    // the first row they would stand at 4 and 0.
    Stats::SetTimesRandomized(3);
    Stats::SetTimesRolledSinceRandomize(10);
    _client->Clear();
    c.log();
    EXPECT_EQ(Only().name, c.name);
    EXPECT_EQ(Stats::TimesRandomized(), c.randomized);
    EXPECT_EQ(Stats::TimesRolledSinceRandomize(), c.sinceRandomize);
  }
}

}  // namespace
}  // namespace tumbo
