#pragma once
// The trigger latch (object "TriggerController"): the zone pressed last, until the next roll
// takes it. Main thread only.

#include <optional>

#include "platform/host/Component.h"
#include "platform/host/Event.h"
#include "records/RuleRecords.h"

namespace tumbo {

class TriggerController final : public Component {
 public:
  static constexpr const char* kObjectName = "TriggerController";

  /// Latches `trigger` (replacing an earlier press), then raises OnTriggerSet(trigger).
  void SetActiveTrigger(Trigger trigger);
  /// The latched zone or none; reading does not clear it.
  [[nodiscard]] std::optional<Trigger> GetActiveTrigger() const { return _activeTrigger; }
  /// Empties the latch; raises nothing.
  void Reset() { _activeTrigger.reset(); }

  /// Raised on every SetActiveTrigger, also when the same zone is pressed again.
  Event<Trigger> OnTriggerSetListener;

 private:
  friend class SceneObject;
  TriggerController() = default;

  std::optional<Trigger> _activeTrigger;
};

}  // namespace tumbo
