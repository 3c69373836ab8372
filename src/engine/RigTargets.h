#pragma once
// Choosing the faces a rigged roll must show: for each rule class, which dice get which target
// face, given the faces the dice came to rest on. Every draw comes from the table's own generator.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/RuleFit.h"
#include "platform/host/Random.h"
#include "records/RuleRecords.h"

namespace tumbo::detail {

/// Target face per die (in the order of `faces`), nullopt for a die that keeps its face. Dispatch
/// is by record class: CombinationRule, CombinationAvoidRule, SumRule, SumAvoidRule,
/// SumGreaterRule, SumLessRule; any other class rigs nothing. The rule must fit the dice count
/// (RuleFitsDice).
std::vector<std::optional<int>> ChooseTargets(const BaseRule& rule, std::span<const int> faces, Rng& random);

/// The faces after applying `targets` to `faces`.
std::vector<int> ApplyTargets(std::span<const int> faces, const std::vector<std::optional<int>>& targets);

}  // namespace tumbo::detail
