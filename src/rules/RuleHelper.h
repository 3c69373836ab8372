#pragma once
// Wording of rule kinds and the compact wording of stored rules, shared by every screen.

#include <optional>
#include <string>

#include "records/RuleRecords.h"

namespace tumbo {

/// Static tables built on first use. A value with no entry throws std::out_of_range.
class RuleHelper {
 public:
  RuleHelper() = delete;

  /// The record class of a kind (Sum -> SumRule); the add-rule screen creates records from it.
  static RuleClass GetRuleType(Rule rule);
  /// Short name ("Not sum").
  static const std::string& GetDescription(Rule rule);
  /// The explanation under the kind on the add-rule screen.
  static const std::string& GetLongDescription(Rule rule);
  /// The text of the first kind whose class is `type`; the bases and CombinationAvoidRule have
  /// none and throw.
  static const std::string& GetDescription(RuleClass type);
  static const std::string& GetLongDescription(RuleClass type);

  /// "3 dice", "1 die".
  static std::string DiceCount(int numberOfDice);
  /// "3 dice - Top Left": dice count and the trigger's short name.
  static std::string TitleLine(const BaseRule& rule);
  /// "sum ≥ 7" for the sum family, "" for CombinationRule (its faces are drawn as dice),
  /// none for CombinationAvoidRule.
  static std::optional<std::string> TargetLine(const BaseRule& rule);
};

}  // namespace tumbo
