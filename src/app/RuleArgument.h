#pragma once
// A rule given on the command line (`tumbo roll --rule`): "sum:12", "not-sum:7", "at-least:20", "at-most:8",
// "combination:6,6,1", "avoid-combination:3,3".

#include <string>
#include <string_view>

#include "platform/host/Result.h"
#include "records/RuleRecords.h"

namespace tumbo {

/// Parses `text` into a rule for `diceCount` dice (bound to the left-bottom zone) and checks that
/// the dice can meet it; a failure names the text and the part at fault.
[[nodiscard]] Result<RulePtr> ParseRuleArgument(std::string_view text, int diceCount);

}  // namespace tumbo
