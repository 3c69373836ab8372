#pragma once
// One operation per reported user action: builds the event's parameters, hands the event to the
// analytics client and, for rolls and randomizing, updates the usage statistics. Event and
// parameter names are what the back end receives and are fixed. Static, main thread only.

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "records/DiceSetRecords.h"
#include "platform/services/AnalyticsClient.h"
#include "records/RuleRecords.h"

namespace tumbo {

class AnalyticsController {
 public:
  AnalyticsController() = delete;

  // Dice and rolls.
  /// "dice_roll". Counts the roll (TimesRolled, TimesRolledSinceRandomize,
  /// TimesRolledSinceInterstitial) and, when `baseRule` rigs it (non-null), TimesCheated.
  static void LogRoll(int amountOfDice, bool cheatsEnabled, const BaseRule* baseRule);
  static void LogDiceAdded(int amount);    ///< the new number of dice
  static void LogDiceRemoved(int amount);  ///< the new number of dice
  static void LogDiceReset();

  // Screens and rules.
  /// `screen` is the screen's name in the screen table ("Main", "RuleOverview", ...).
  static void LogScreenOpen(std::string_view screen);
  static void LogRulesDisabled(bool disabled);
  static void LogRuleCreated(const BaseRule& baseRule);
  static void LogRuleRemoved(const BaseRule& baseRule);
  static void LogRuleReplaced(const BaseRule& replacee, const BaseRule& replacer);
  static void LogRuleReplacePopupOpened();
  static void LogRuleReplacePopupClosedWithReplace();
  static void LogRuleReplacePopupClosedWithCancel();
  static void LogRuleReplacePopupClosedWithOverlayClick();
  static void LogTriggerExplanationPopupOpened();
  static void LogTriggerExplanationPopupClosedWithButton();
  static void LogTriggerExplanationPopupClosedWithOverlayClick();

  // Dice sets, floor and interface colours.
  static void LogDiceSetCreationStarted();
  static void LogDiceSetCreationCancelled();
  static void LogDiceSetCreationFinished(const DiceSet& diceSet);
  static void LogDiceSetUpdateFinished(const DiceSet& diceSet);
  static void LogDiceSetUpdateCancelled();
  static void LogDiceSetDeleted(const DiceSet& diceSet);
  /// The chosen floor's material: its current colour and its name.
  static void LogFloorUpdated(glm::vec4 floorColor, std::string_view floorMaterialName);
  static void LogButtonColorsUpdated(glm::vec4 primary, glm::vec4 accent, glm::vec4 warn);
  static void LogButtonColorsReset();

  // Randomize.
  /// TimesRandomized +1, then TimesRolledSinceRandomize := 0.
  static void LogRandomizedFromCustomizationPanel();
  static void LogRandomizeAdOpenedFromCustomizationPanel();
  static void LogRandomizeResetFromCustomizationPanel();
  /// TimesRandomized +1, then TimesRolledSinceRandomize := 0.
  static void LogRandomizedFromSideView();
  static void LogRandomizeAdOpenedFromSideView();
  static void LogRandomizeResetFromSideView();
  static void LogRandomizeSideViewDismissed();
  /// TimesRolledSinceRandomize := 0.
  static void LogRandomizePopupOpened(bool introductory);
  /// TimesRandomized +1.
  static void LogRandomizePopupClosedWithRandomize(bool introductory);
  static void LogRandomizePopupClosedWithCancel(bool introductory);
  static void LogRandomizePopupClosedWithOverlayClick(bool introductory);

  // Onboarding, consent, links and review.
  static void LogWelcomePopupOpened();
  static void LogWelcomePopupClosedWithSkip();
  static void LogWelcomePopupClosedWithTutorial();
  static void LogTutorialPopupOpened();
  static void LogTutorialPopupClosedWithSkip();
  static void LogTutorialPopupClosedWithTutorial();
  static void LogTutorialPopupClosedWithOverlayClick();
  /// The argument is not reported.
  static void LogConsentPopupOpened(bool onFirstUse);
  static void LogConsentPopupClosedWithPersonalized();
  static void LogConsentPopupClosedWithNonPersonalized();
  /// Sent by the consent popup's learn-more action.
  static void LogConsentPopupLearnMoreClicked();
  /// `link` is the link's description text.
  static void LogPolicyLinkOpened(std::string_view link);
  static void LogPrivacyPolicyLinkOpenedFromCustomization();
  static void LogContactPopupOpened();
  static void LogContactPopupClosedWithEmail();
  static void LogContactPopupClosedWithCancel();
  static void LogContactPopupClosedWithOverlayClick();
  static void LogCompletedReviewFlow();

  // Shared parameter groups; `prefix` is glued to each name without a separator.
  /// <prefix>rule_rule, rule_number_of_dice, rule_trigger, then rule_sum or rule_combination.
  static std::vector<AnalyticsParam> GetBaseRuleParameters(const BaseRule& rule, std::string_view prefix);
  /// <prefix>set_immutable, then each material with the prefix <prefix>set_dice_<i> (i from 1).
  static std::vector<AnalyticsParam> GetDiceSetParameters(const DiceSet& diceSet, std::string_view prefix);
  /// <prefix>dice_effect, dice_primary, dice_secondary.
  static std::vector<AnalyticsParam> GetDiceMaterialParameters(const DiceMaterial& diceMaterial,
                                                               std::string_view prefix);
  /// Six upper-case hex digits RRGGBB: channel * 255 rounded half to even, clamped to 0-255.
  static std::string ColorHex(glm::vec4 color);
};

}  // namespace tumbo
