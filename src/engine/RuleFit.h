#pragma once
// Whether a rule can be met by the dice in play: the check the rigged roll makes before it rigs,
// for callers that take rules from outside (the command line, the stored rule file).

#include "platform/host/Result.h"
#include "records/RuleRecords.h"

namespace tumbo {

/// Succeeds when the rule can be met by `diceCount` dice (sum within n..6n, at most n faces of
/// 1..6, the rule's own dice count equal to n); otherwise says what is wrong with it.
[[nodiscard]] Status RuleFitsDice(const BaseRule& rule, int diceCount);

}  // namespace tumbo
