#pragma once
// Rules written as text for the command line: "sum:12", "not-sum:7", "at-least:20", "at-most:8",
// "combination:6,6,1", "avoid-combination:3,3".

#include <string>
#include <string_view>

#include "rules/RuleRecords.h"

namespace tumbo {

struct RuleSpecResult {
  /// The rule for the given dice count, or nullptr when `error` is set.
  RulePtr rule;
  /// What is wrong with the text, naming the part at fault.
  std::string error;
};

/// Parses `text` into a rule for `diceCount` dice (bound to the left-bottom zone) and checks that
/// the dice can meet it.
[[nodiscard]] RuleSpecResult ParseRuleSpec(std::string_view text, int diceCount);

}  // namespace tumbo
