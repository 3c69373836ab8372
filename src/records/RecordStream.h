#pragma once
// The stored form of the rule and dice-set lists: the .NET binary object-stream format
// ([MS-NRBF]) as the original files use it. Class, member and library names are part of the
// format. The writer's bytes are fixed (ids, record order, shared objects written once); the
// reader accepts any ids and record order the format allows and checks every length, reference
// and type, so a hostile file gives an error, never a crash.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Result.h"

#include "records/DiceSetRecords.h"
#include "records/RuleRecords.h"

namespace tumbo {

/// The library every stored class belongs to.
inline constexpr std::string_view kRecordLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The stream of a rule list (root: array of BaseRule). Null entries are written as empty slots;
/// an empty combination is written as a null array (a record's combination starts as none).
std::vector<std::uint8_t> WriteRuleStream(std::span<const RulePtr> rules);
/// The stream of a dice-set list (root: array of DiceSet). Null colours are written as nulls.
std::vector<std::uint8_t> WriteDiceSetStream(std::span<const DiceSetPtr> sets);

/// Decodes a rule stream; a failure reads "<fileName>: offset 0x…: <what is wrong>". Empty slots
/// of the root array are skipped; a null combination reads as no faces.
Result<std::vector<RulePtr>> ReadRuleStream(std::span<const std::uint8_t> bytes, std::string_view fileName);
/// Decodes a dice-set stream like ReadRuleStream. Besides the format, every set must hold six
/// materials and every material two colours (what the dice need); shared objects stay shared.
Result<std::vector<DiceSetPtr>> ReadDiceSetStream(std::span<const std::uint8_t> bytes, std::string_view fileName);

}  // namespace tumbo
