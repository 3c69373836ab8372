/*
 * Shows the rule book as a column of cards and handles deleting with undo. Each refresh rebuilds
 * the cards from the stored rules, so card i stands for rule i of that moment. A deletion goes to
 * the rule book first; the cards are rebuilt only if that succeeded, and the message bar, if there
 * is one, then offers to put the rule back in its old place.
 */
#include "rulescreens/RuleOverviewAdapter.h"

#include <string>

#include "platform/host/Assert.h"
#include "platform/ui/RectTransform.h"
#include "rules/RuleController.h"
#include "rulescreens/detail/RuleDisplay.h"
#include "shell/CardList.h"
#include "shell/MessageBar.h"

namespace tumbo {

void RuleOverviewAdapter::OnCreated() {
  TUMBO_ASSERT(ruleDisplayTemplate, "RuleOverviewAdapter needs its ruleDisplayTemplate set before it is created");
  _ruleController = &GetScene().RequireComponent<RuleController>(RuleController::kObjectName);
  _rect = &Object().RequireComponent<RectTransform>();
  _parentRect = _rect->ParentRect();
  TUMBO_ASSERT(_parentRect, "the rule list's content needs a viewport parent");
  if (SceneObject* viewport = Object().Parent(); viewport && viewport->Parent())
    _emptyNote = viewport->Parent()->FindDescendant("EmptyNote");
}

void RuleOverviewAdapter::SetAllowDelete(bool allowDelete) {
  _allowDelete = allowDelete;
  // Before OnCreated there is no rule book to read; the flag is kept and takes effect at the next
  // Refresh.
  if (_ruleController) Refresh();
}

void RuleOverviewAdapter::Refresh() {
  const std::vector<RulePtr> rules = _ruleController->GetRules();
  const float h = _parentRect->Size().y;
  const float H = static_cast<float>(rules.size()) * RuleDisplay::kHeight;
  if (h > H) {
    _rect->SetHeight(h);
  } else {
    _rect->SetHeight(H);
    // A list at least as tall as the viewport is put back to this position on every refresh: 1000
    // in a viewport of 800 gives y = -100.
    _rect->anchoredPosition = {0.0f, -(H - h) * 0.5f};
  }
  for (SceneObject* card : _ruleDisplays) GetScene().Destroy(*card);
  _ruleDisplays.clear();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    // Named by place; the cards of the last refresh, still there until the frame ends, are
    // being destroyed and so never match a name.
    SceneObject& card = GetScene().Instantiate(ruleDisplayTemplate, "RuleDisplay" + std::to_string(i), &Object());
    _ruleDisplays.push_back(&card);
    auto& rect = card.RequireComponent<RectTransform>();
    rect.SetAnchors({rect.anchorMin.x, 1.0f}, {rect.anchorMax.x, 1.0f});  // across as the card was built
    rect.anchoredPosition = {0.0f, -(static_cast<float>(i) + 0.5f) * RuleDisplay::kHeight};
    auto& display = card.RequireComponent<RuleDisplay>();
    display.SetAdapter(this);
    display.SetRule(rules[i], _allowDelete);
  }
  if (_emptyNote) _emptyNote->SetActive(rules.empty());
}

void RuleOverviewAdapter::DeleteRule(const RulePtr& rule) {
  // Taken before the removal, because both CloseGap and the undo need the old place.
  const int index = _ruleController->IndexOf(rule);
  MessageBar* bar = MessageBar::Find(GetScene());
  if (index < 0) return;
  if (!_ruleController->RemoveRule(rule)) {
    // Not stored: the card stays until the next opening (the rule book keeps its memory).
    if (bar) bar->Tell(RuleController::kNotSavedMessage);
    return;
  }
  Refresh();
  CardList::CloseGap(Object(), _ruleDisplays, static_cast<std::size_t>(index), RuleDisplay::kHeight);
  if (!bar) return;
  // The offer may be taken up after this list is gone, so it holds a reference whose Get() can
  // come back null instead of a bare this.
  ComponentRef<RuleOverviewAdapter> self(this);
  bar->Offer("Rule deleted", [self, rule, index] {
    RuleOverviewAdapter* list = self.Get();
    if (!list) return;
    const bool saved = list->_ruleController->RestoreRule(rule, static_cast<std::size_t>(index));
    list->Refresh();
    if (!saved)
      if (MessageBar* b = MessageBar::Find(list->GetScene())) b->Tell(RuleController::kNotSavedMessage);
  });
}

}  // namespace tumbo
