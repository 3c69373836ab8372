#pragma once
// The add-rule screen: how many dice (AmountPicker), which zone arms the rule (TriggerPicker,
// with the sentence of what the user will do), and what the roll must show (ResultView). Saving
// adds the rule; when one exists for the same zone and dice count, the replace popup shows it
// and asks first. Inputs stay as they are between visits. Its look: AddRulePanelLayout.cpp.

#include "records/RuleRecords.h"
#include "shell/Openable.h"
#include "shell/UiKit.h"

namespace tumbo {

class AmountPicker;
class ResultView;
class RuleController;
class RuleReplacePopup;
class Text;
class TriggerExplanationPopup;
class TriggerPicker;
class UIController;
struct ScreenEntry;

class AddRulePanel final : public Openable {
 public:
  /// Found by their scene names ("RuleReplacePopup", "TriggerExplanationPopup") when created.
  RuleReplacePopup* ruleReplacePopup = nullptr;
  TriggerExplanationPopup* triggerExplanationPopup = nullptr;

  /// Builds the add-rule screen into `screen` (AddRulePanelLayout.cpp).
  static void Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette);

  [[nodiscard]] UiScreen GetUiScreen() const override { return UiScreen::AddRule; }
  /// Puts the page of the chosen kind in place; nothing is reset.
  void OnOpening() override;
  /// "When you roll N dice and <the zone's instruction> before you roll".
  void SetTriggerDisplay();
  /// A new record from the current inputs.
  [[nodiscard]] RulePtr GetRule() const;
  /// Adds the rule and goes back, or shows the rule it would replace.
  void OnSaveButtonClicked();
  /// The replace popup's confirmation: the new rule replaces the stored one, at the end.
  void ReplaceExisting();
  void OnTriggerHelpButtonClicked();
  void OnExitButtonClicked();
  void Exit();
  /// Escape: back to the overview, but not from under one of this screen's open popups.
  void GoBack() override;

  [[nodiscard]] AmountPicker& GetAmountPicker() const { return *_amountPicker; }
  [[nodiscard]] TriggerPicker& GetTriggerPicker() const { return *_triggerPicker; }
  [[nodiscard]] ResultView& GetResultView() const { return *_resultView; }

  void OnCreated() override;
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  AddRulePanel() = default;
  /// The one-line note that the rules could not be stored.
  void TellNotSaved();
  AmountPicker* _amountPicker = nullptr;
  TriggerPicker* _triggerPicker = nullptr;
  RuleController* _ruleController = nullptr;
  UIController* _uiController = nullptr;
  ResultView* _resultView = nullptr;
  Text* _triggerDisplay = nullptr;
};

}  // namespace tumbo
