#pragma once
// The JSON form of the rule list (backup and restore):
//   {"rules": [{"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 7},
//              {"class": "CombinationRule", "rule": "Combination", "numberOfDice": 3,
//               "trigger": "RightTop", "combination": [6, 6]}]}
// Decoding checks every record with CheckRule and refuses two rules for one trigger and dice
// count, so whatever the rule file holds after a load exports to a file that imports again.

#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/Result.h"
#include "records/RuleRecords.h"

namespace tumbo {

nlohmann::ordered_json RulesToJson(std::span<const RulePtr> rules);

/// The rules of a decoded document, all of them sound, or a failure with one line per bad record
/// ("rule 3 (rules[2]): sum 13 is outside 2 to 12 for 2 dice") and a last line counting them.
Result<std::vector<RulePtr>> RulesFromJson(const nlohmann::ordered_json& document);

/// ParseJson (size and nesting limited) and RulesFromJson; `name` starts a parse error's message.
Result<std::vector<RulePtr>> ParseRulesJson(std::string_view text, std::string_view name);

}  // namespace tumbo
