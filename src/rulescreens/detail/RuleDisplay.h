#pragma once
// One rule card: the title ("Title": dice count and trigger zone), the target ("SumDisplay",
// sum rules) or the faces ("DiceDisplay", combination rules; an avoided combination's after the
// sign "≠", "AvoidedMark"), and a delete button ("DeleteButton") shown when the card allows it.

#include "platform/host/Component.h"
#include "records/RuleRecords.h"
#include "shell/UiKit.h"

namespace tumbo {

class Button;
class DiceDisplay;
class RectTransform;
class RuleController;
class RuleOverviewAdapter;
class Text;

class RuleDisplay final : public Component {
 public:
  /// Height of a card in the list, canvas units.
  static constexpr float kHeight = 220.0f;

  /// Builds a card into `root` (RuleDisplayLayout.cpp): the list's template and the replace
  /// popup's card. `width` 0: across its parent but for kAcrossInset on each side.
  static void Build(SceneObject& root, const UiPalette& palette, float width);
  static constexpr float kAcrossInset = 10.0f;

  /// The record shown (a reference into the rule book) and whether it may be deleted here.
  void SetRule(RulePtr baseRule, bool allowDelete);
  /// The list that made the card; a deletion refreshes it.
  void SetAdapter(RuleOverviewAdapter* adapter) { _ruleOverviewAdapter = adapter; }
  void UpdateViews();
  /// Removes the rule from the rule book through its list (which offers an Undo).
  void OnDeleteButtonClicked();

  [[nodiscard]] const RulePtr& Rule() const { return _baseRule; }

  void OnCreated() override;
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  RuleDisplay() = default;
  DiceDisplay* _diceDisplay = nullptr;
  Text* _titleDisplay = nullptr;
  Text* _sumDisplay = nullptr;
  Button* _deleteButton = nullptr;
  RectTransform* _avoidedMark = nullptr;
  RuleController* _ruleController = nullptr;
  RuleOverviewAdapter* _ruleOverviewAdapter = nullptr;
  RulePtr _baseRule;
  bool _allowDelete = false;
};

}  // namespace tumbo
