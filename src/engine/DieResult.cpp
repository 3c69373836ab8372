/*
 * Takes a snapshot of the side a die shows: the values and their text are copied out, so the
 * result stays the same when the die moves on or its sides are replaced.
 */
#include "engine/DieResult.h"

#include "engine/Die.h"
#include "platform/host/Assert.h"

namespace tumbo {

const RollResultPtr& NullResult::DEFAULT() {
  static const RollResultPtr instance = std::make_shared<NullResult>();
  return instance;
}

DieResult::DieResult(const Die& die) {
  TUMBO_ASSERT(die.dieSides != nullptr, "a die without a DieSides component cannot be read");
  DieSideMatchInfo info = die.dieSides->GetDieSideMatchInfo();
  TUMBO_ASSERT(info.closestMatch != nullptr, "a die without sides cannot be read");
  // A rolling die can pass through a flat pose, so the match alone is not enough to be exact.
  _isExact = die.IsRolling() ? false : info.isExactMatch;
  _values = info.closestMatch->values;
  _valuesAsString = info.closestMatch->ValuesAsString();
}

int DieResult::Value(int index) const {
  TUMBO_ASSERT(index >= 0 && index < valueCount(),
               "value index " + std::to_string(index) + " outside a result of " + std::to_string(valueCount()) +
                   " values");
  return _values[static_cast<std::size_t>(index)];
}

}  // namespace tumbo
