#include "engine/ARollable.h"

namespace tumbo {

ARollable::ARollable() {
  // One empty handler in each list, so raising never needs a check for subscribers.
  OnRollBegin.Add([](ARollable&) {});
  OnRollEnd.Add([](ARollable&) {});
  OnEndResultCleared.Add([](ARollable&) {});
}

void ARollable::SetIsRolling(bool rolling) {
  if (rolling == _isRolling) return;
  _isRolling = rolling;
  if (rolling) {
    _cachedResult.reset();
    OnRollBegin.Invoke(*this);
  } else {
    _cachedResult = createRollResult();
    OnRollEnd.Invoke(*this);
  }
}

RollResultPtr ARollable::GetRollResult() const { return _cachedResult ? _cachedResult : createRollResult(); }

void ARollable::ClearEndResult() {
  _cachedResult.reset();
  OnEndResultCleared.Invoke(*this);
}

}  // namespace tumbo
