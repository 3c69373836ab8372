#pragma once
// The rule overview's scrolling list, on the scroll view's content: one card per rule of the
// rule book, in its order, 220 units each, rebuilt from scratch on every refresh. With no rules
// the sibling "EmptyNote" of the viewport shows instead.

#include <vector>

#include "platform/host/Component.h"
#include "platform/host/Scene.h"
#include "records/RuleRecords.h"

namespace tumbo {

class RectTransform;
class RuleController;
class SceneObject;

class RuleOverviewAdapter final : public Component {
 public:
  /// Builds one rule card into the given root (set by the layout).
  Template ruleDisplayTemplate;

  /// Whether cards offer deletion (off while the tutorial walks through the list); refreshes.
  void SetAllowDelete(bool allowDelete);
  [[nodiscard]] bool AllowDelete() const { return _allowDelete; }
  /// Rebuilds the list from the rule book.
  void Refresh();
  /// Removes a card's rule from the rule book, closes the gap and offers an Undo that puts the
  /// rule back at its place; a failed save says so instead.
  void DeleteRule(const RulePtr& rule);
  /// The cards on show, top first.
  [[nodiscard]] const std::vector<SceneObject*>& RuleDisplays() const { return _ruleDisplays; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  RuleOverviewAdapter() = default;
  RuleController* _ruleController = nullptr;
  RectTransform* _rect = nullptr;
  RectTransform* _parentRect = nullptr;
  SceneObject* _emptyNote = nullptr;
  std::vector<SceneObject*> _ruleDisplays;
  bool _allowDelete = true;
};

}  // namespace tumbo
