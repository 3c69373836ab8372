#pragma once
// Base of every rollable component: rolling or resting, begin/end events, and the result of the
// last roll, kept until the next roll starts.

#include "engine/IRollResult.h"
#include "platform/host/Component.h"
#include "platform/host/Event.h"

namespace tumbo {

class ARollable : public Component {
 public:
  using RollHandler = Event<ARollable&>::Handler;

  /// Raised when the rollable starts rolling. Starts with one empty handler.
  Event<ARollable&> OnRollBegin;
  /// Raised when it stops rolling, after its result is fixed. Starts with one empty handler.
  Event<ARollable&> OnRollEnd;
  /// Raised by ClearEndResult. Starts with one empty handler.
  Event<ARollable&> OnEndResultCleared;

  virtual ListenerId AddOnRollBegin(RollHandler handler) { return OnRollBegin.Add(std::move(handler)); }
  virtual void RemoveOnRollBegin(ListenerId id) { OnRollBegin.Remove(id); }

  [[nodiscard]] bool IsRolling() const { return _isRolling; }
  /// true: drops the cached result and raises OnRollBegin; false: reads the die now, caches the
  /// result and raises OnRollEnd. Setting the current state again does nothing.
  void SetIsRolling(bool rolling);

  /// The cached result, or a fresh reading that is not cached.
  [[nodiscard]] RollResultPtr GetRollResult() const;
  [[nodiscard]] bool HasEndResult() const { return _cachedResult != nullptr; }
  /// Empties the cache and raises OnEndResultCleared.
  virtual void ClearEndResult();
  /// Empties the cache silently, so the next GetRollResult reads the die again.
  void RefreshEndResult() { _cachedResult.reset(); }

  [[nodiscard]] virtual RollResultPtr createRollResult() const = 0;
  virtual void Roll() = 0;

 protected:
  ARollable();

 private:
  bool _isRolling = false;
  RollResultPtr _cachedResult;
};

}  // namespace tumbo
