#pragma once
// Wording of the trigger zones: short names and the add-rule screen's instructions.

#include <string>

#include "records/RuleRecords.h"

namespace tumbo {

/// Static tables built on first use. A value with no entry throws std::out_of_range.
class TriggerHelper {
 public:
  TriggerHelper() = delete;

  /// Short name ("Top Left"): overview titles, the trigger picker, the tutorial's arrow.
  static const std::string& GetDescription(Trigger trigger);
  /// The instruction in the add-rule screen's trigger sentence.
  static const std::string& GetLongDescription(Trigger trigger);
};

}  // namespace tumbo
