#pragma once
// The rule book (object "RuleController"): the user's rules in file order, rewritten to the rule
// file after every change, and the roll's look-up by trigger zone and dice count. Main thread only.

#include <memory>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/Result.h"
#include "records/Repository.h"
#include "records/RuleRecords.h"

namespace tumbo {

class RuleController final : public Component {
 public:
  static constexpr const char* kObjectName = "RuleController";
  /// What the screens tell the user when the rule file could not be written (the log has why).
  static constexpr const char* kNotSavedMessage = "Your rules could not be saved";

  /// True while the user has switched rules off; in memory only (false at every start).
  [[nodiscard]] bool RulesDisabled() const { return _rulesDisabled; }
  /// Logs "rules_disabled", then sets the switch.
  void SetRulesDisabled(bool disabled);

  /// A copy of the list in order; the records themselves are shared.
  [[nodiscard]] std::vector<RulePtr> GetRules() const { return _activeRules; }
  /// The first rule for exactly this trigger and dice count, or nullptr; always nullptr while
  /// rules are switched off.
  [[nodiscard]] RulePtr GetRule(Trigger trigger, int numberOfDice) const;

  // The three changes below rewrite the rule file and then log their analytics event. When the
  // file cannot be written they keep the in-memory change, log the error, send no event and
  // return false.

  /// Appends `baseRule` at the end.
  bool AddRule(RulePtr baseRule);
  /// Removes the first element that is this very record (identity); saves and logs even when the
  /// record was not in the list.
  bool RemoveRule(const RulePtr& baseRule);
  /// Puts a removed rule back at `index` (clamped to the list), as an Undo does; no event.
  bool RestoreRule(RulePtr baseRule, std::size_t index);
  /// Position of the record (identity) in the list, or -1.
  [[nodiscard]] int IndexOf(const RulePtr& baseRule) const;
  /// Removes `replacee` as RemoveRule does and appends `replacer` at the END of the list.
  bool ReplaceRule(const RulePtr& replacee, RulePtr replacer);
  /// Rewrites the rule file from the list. Fails with the error text (not logged here).
  [[nodiscard]] Status Save();

  void OnCreated() override;

 private:
  friend class SceneObject;
  RuleController() = default;
  bool SaveOrLog();

  bool _rulesDisabled = false;
  std::unique_ptr<RuleRepository> _ruleRepository;
  std::vector<RulePtr> _activeRules;
};

}  // namespace tumbo
