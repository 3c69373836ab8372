#pragma once
// The JSON form of the dice-set list (backup and restore). Colours go into one table so colour
// objects shared between materials stay shared:
//   {"colors": [[1, 1, 1], [0.5, 0.25, 0]],
//    "sets": [{"immutable": true, "diceMaterials": [{"effect": "Glass", "type": "D6Pips",
//              "primaryColor": 0, "secondaryColor": 1}, ... six materials]}]}
// A material's colour is an index into the table or three channels inline. Decoding checks every
// set with CheckDiceSet, the same check the dice-set file's reader applies.

#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/DiceSetRecords.h"
#include "platform/host/Result.h"

namespace tumbo {

nlohmann::ordered_json DiceSetsToJson(std::span<const DiceSetPtr> sets);

/// The sets of a decoded document, all of them sound, or a failure with one line per bad record
/// ("set 2 (sets[1]): material 3: unknown effect \"Neon\"") and a last line counting them.
Result<std::vector<DiceSetPtr>> DiceSetsFromJson(const nlohmann::ordered_json& document);

/// ParseJson (size and nesting limited) and DiceSetsFromJson.
Result<std::vector<DiceSetPtr>> ParseDiceSetsJson(std::string_view text, std::string_view name);

}  // namespace tumbo
