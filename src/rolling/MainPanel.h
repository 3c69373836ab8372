#pragma once
// The rolling screen: the roll, plus, minus, reorder and configuration buttons, the score, the
// rules-off sign, the secret long-press button that opens the rule overview and four invisible
// long-press zones that latch a trigger for the next roll. A press on a zone changes nothing on
// screen. Its look and the bindings of its controls to the handlers: MainPanelLayout.cpp.

#include <string>

#include "platform/host/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "shell/Openable.h"
#include "shell/UiKit.h"

namespace tumbo {

class ConsentPopup;
class DiceController;
class RandomizePopup;
class TutorialPopup;
class RuleController;
class TriggerController;
class UIController;
struct ScreenEntry;

class MainPanel final : public Openable {
 public:
  /// Builds the rolling screen into `screen` (MainPanelLayout.cpp).
  static void Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette);

  [[nodiscard]] UiScreen GetUiScreen() const override { return UiScreen::Main; }
  /// Shows the rules-off sign exactly while rules are switched off.
  void OnOpening() override;

  /// The roll path: disable the roll button, take and empty the trigger latch, look up the rule
  /// for the latched zone and the dice count, roll.
  void OnRollButtonClicked();
  void OnPlusButtonClicked();
  void OnMinusButtonClicked();
  void OnReorderButtonClicked();
  void OnConfigButtonClicked();
  void OnSecretButtonClicked();
  /// `triggerLike` names a Trigger value case-sensitively ("LeftTop"); any other text means
  /// LeftBottom.
  void OnTriggerButtonClicked(const std::string& triggerLike);

  void HideScore();
  /// The total of the dice in play, in decimal.
  void ShowScore();
  /// A change of the dice in play: the controls follow it, and a total on show is brought up to
  /// date (hidden when no die is left in play).
  void OnAdaptToDiceCount(int diceCount);
  void OnDiceRollEnded();
  /// The roll button is interactable exactly when dice are in play and no roll is playing; plus
  /// and minus are off at the six- and one-die limits.
  void UpdateControls();
  /// Space and Return roll, + and - add and remove a die, as the buttons would (only while this
  /// screen is the one shown; never through a trigger zone).
  void OnKeyPressed(Key key);

  void OnCreated() override;
  void OnFirstActive() override;

  /// The prompts' popups, set in the scene; a scene without them (tests, tools) never prompts.
  RandomizePopup* randomizePopup = nullptr;
  TutorialPopup* tutorialPopup = nullptr;
  ConsentPopup* consentPopup = nullptr;

  /// Prompts (MainPanelPrompts.cpp). At creation: readies the popups and starts the consent
  /// region check, so the answer is there when the welcome popup is skipped.
  void SetUpPopups();
  /// Once, when the screen first becomes active: counts the opening, greets a first start with
  /// the welcome popup (consent follows a skip where it applies), offers the tour again to a user
  /// back after some days, and records this start's time for the next one.
  void RunStartupPrompts();
  /// At the end of a roll: the randomize offer, introductory at the seventh roll ever, ordinary
  /// after more than 40 rolls since the last randomization while fewer than ten were made.
  void RunAfterRollPrompts();
  /// The welcome popup's skip: the consent question when it is unanswered and applies here.
  void OnWelcomeSkipped();

 private:
  friend class SceneObject;
  MainPanel() = default;

  UIController* _uiController = nullptr;
  DiceController* _diceController = nullptr;
  TriggerController* _triggerController = nullptr;
  RuleController* _ruleController = nullptr;
  Button* _rollButton = nullptr;
  Button* _plusButton = nullptr;
  Button* _minusButton = nullptr;
  SceneObject* _rulesDisabledIndicator = nullptr;
  Text* _score = nullptr;
  /// The introductory randomize offer's roll has ended, the offer not shown yet (a tour was on).
  bool _introductoryOfferDue = false;
};

}  // namespace tumbo
