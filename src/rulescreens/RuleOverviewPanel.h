#pragma once
// The hidden screen the secret button opens: every stored rule as a card (delete one there), the
// way to the add-rule screen, and the switch that turns all rules off and on. Leaving it is the
// moment the store-review prompt may show. Its look and bindings: RuleOverviewPanelLayout.cpp.

#include "shell/Openable.h"
#include "shell/UiKit.h"

namespace tumbo {

class ReviewController;
class RuleController;
class RuleOverviewAdapter;
class ToggleButton;
class TutorialController;
class UIController;
struct ScreenEntry;

class RuleOverviewPanel final : public Openable {
 public:
  /// Builds the rule overview into `screen` (RuleOverviewPanelLayout.cpp).
  static void Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette);

  [[nodiscard]] UiScreen GetUiScreen() const override { return UiScreen::RuleOverview; }
  /// Rebuilds the list; prepares the review flow when its conditions hold.
  void OnOpening() override;
  void OnAddRuleButtonClicked();
  /// The rules switch: `en` is its new state, true = rules on.
  void OnDisableButtonToggled(bool en);
  void OnExitButtonClicked();
  /// The review prompt when its conditions hold, then back to the rolling screen.
  void Exit();
  /// Escape and the way back leave as the exit button does.
  void GoBack() override { Exit(); }

  [[nodiscard]] RuleOverviewAdapter& Adapter() const { return *_adapter; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  RuleOverviewPanel() = default;
  UIController* _uiController = nullptr;
  RuleController* _ruleController = nullptr;
  ReviewController* _reviewController = nullptr;
  RuleOverviewAdapter* _adapter = nullptr;
  TutorialController* _tutorial = nullptr;
};

}  // namespace tumbo
