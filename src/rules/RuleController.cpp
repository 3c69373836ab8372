/*
 * Keeps the list of rules in memory and mirrors it to disk. OnCreated loads it; after that each
 * change edits the list first and then goes through SaveOrLog, which writes the whole list. Add,
 * remove and replace send their analytics event only once that write has succeeded. Look-ups read
 * the list alone and never touch the file.
 */
#include "rules/RuleController.h"

#include <algorithm>

#include "platform/host/Assert.h"
#include "platform/log/Log.h"
#include "services/AnalyticsController.h"

namespace tumbo {

void RuleController::OnCreated() {
  _ruleRepository = std::make_unique<RuleRepository>();
  auto loaded = _ruleRepository->LoadAll();
  if (!loaded) {
    // Keep the empty list and go on; an unreadable file was moved aside by the load, anything
    // but a regular file is left alone and refused by every save.
    Log::Error("Cannot load the rules: " + loaded.Error());
    return;
  }
  _activeRules = std::move(loaded->items);
}

void RuleController::SetRulesDisabled(bool disabled) {
  AnalyticsController::LogRulesDisabled(disabled);
  _rulesDisabled = disabled;
}

RulePtr RuleController::GetRule(Trigger trigger, int numberOfDice) const {
  if (_rulesDisabled) return nullptr;
  for (const RulePtr& rule : _activeRules)
    if (rule->trigger == trigger && rule->numberOfDice == numberOfDice) return rule;
  return nullptr;
}

bool RuleController::AddRule(RulePtr baseRule) {
  TUMBO_ASSERT(baseRule, "AddRule needs a rule record");
  // Copies the pointer instead of moving it, because the event below still reads the record.
  _activeRules.push_back(baseRule);
  if (!SaveOrLog()) return false;
  AnalyticsController::LogRuleCreated(*baseRule);
  return true;
}

bool RuleController::RemoveRule(const RulePtr& baseRule) {
  TUMBO_ASSERT(baseRule, "RemoveRule needs a rule record");
  if (auto it = std::find(_activeRules.begin(), _activeRules.end(), baseRule); it != _activeRules.end())
    _activeRules.erase(it);
  if (!SaveOrLog()) return false;
  AnalyticsController::LogRuleRemoved(*baseRule);
  return true;
}

bool RuleController::RestoreRule(RulePtr baseRule, std::size_t index) {
  TUMBO_ASSERT(baseRule, "RestoreRule needs a rule record");
  // An IndexOf result of -1 turns into the largest size_t when passed as the index, so the clamp
  // makes it an append; in a list of 3, index 9 becomes 3.
  index = std::min(index, _activeRules.size());
  _activeRules.insert(_activeRules.begin() + static_cast<std::ptrdiff_t>(index), std::move(baseRule));
  return SaveOrLog();
}

int RuleController::IndexOf(const RulePtr& baseRule) const {
  auto it = std::find(_activeRules.begin(), _activeRules.end(), baseRule);
  return it == _activeRules.end() ? -1 : static_cast<int>(it - _activeRules.begin());
}

bool RuleController::ReplaceRule(const RulePtr& replacee, RulePtr replacer) {
  TUMBO_ASSERT(replacee && replacer, "ReplaceRule needs two rule records");
  if (auto it = std::find(_activeRules.begin(), _activeRules.end(), replacee); it != _activeRules.end())
    _activeRules.erase(it);
  // Appending changes precedence in GetRule: if A and B share trigger and dice count, replacing A
  // with C leaves B, C, and the look-up now finds B.
  _activeRules.push_back(replacer);
  if (!SaveOrLog()) return false;
  AnalyticsController::LogRuleReplaced(*replacee, *replacer);
  return true;
}

Status RuleController::Save() {
  // Lets a save work even before OnCreated has made the repository.
  if (!_ruleRepository) _ruleRepository = std::make_unique<RuleRepository>();
  return _ruleRepository->SaveAll(_activeRules);
}

bool RuleController::SaveOrLog() {
  if (Status saved = Save(); !saved) {
    Log::Error("Cannot save the rules: " + saved.Error());
    // The list is not rolled back, so the next successful save writes this change too.
    return false;
  }
  return true;
}

}  // namespace tumbo
