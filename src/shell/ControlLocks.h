#pragma once
// Holds over other components' controls, taken and given back as one set: a guided tour (say)
// declares which controls are out of reach in each of its steps, and HoldExactly(step's set)
// engages what the step adds and releases what it drops. A lock is stronger than the control's
// owner: a locked button stays not interactable whatever its screen sets meanwhile
// (Selectable::SetLocked), a hidden object stays hidden, and a release gives back what the owner
// wants now (the button's latest SetInteractable, the object's active state from before).
//
//   ControlLocks<Step> locks;
//   locks.Define(Step::Roll, ControlLockKinds::NotInteractable(rollButton));
//   locks.HoldExactly({Step::Roll});
//   locks.ReleaseAll();
//
// Controls may go away first: a lock on a destroyed control does nothing.

#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

#include "platform/host/SceneObject.h"
#include "platform/ui/Selectable.h"

namespace tumbo {

struct ControlLock {
  std::function<void()> engage;
  std::function<void()> release;
};

namespace ControlLockKinds {

/// The control takes no presses (and looks disabled).
ControlLock NotInteractable(Selectable& control);
/// The object is inactive; the release restores the active state it had when engaged.
ControlLock Hidden(SceneObject& object);
/// Nothing on or under the object takes presses (its PressGate is shut); it stays in view as it is.
ControlLock NoPresses(SceneObject& object);

}  // namespace ControlLockKinds

template <class Key>
class ControlLocks {
 public:
  /// Registers `lock` under `key`, not engaged. A key defined twice keeps the later lock.
  void Define(Key key, ControlLock lock) { _locks[key] = std::move(lock); }

  /// Holds exactly `keys` (undefined keys are ignored): releases the held locks not among them,
  /// then engages those not held yet.
  void HoldExactly(const std::set<Key>& keys) {
    for (auto it = _held.begin(); it != _held.end();) {
      if (keys.count(*it)) {
        ++it;
        continue;
      }
      Release(*it);
      it = _held.erase(it);
    }
    for (const Key& key : keys) {
      auto lock = _locks.find(key);
      if (lock == _locks.end() || _held.count(key)) continue;
      if (lock->second.engage) lock->second.engage();
      _held.insert(key);
    }
  }
  void HoldExactly(std::initializer_list<Key> keys) { HoldExactly(std::set<Key>(keys)); }
  void ReleaseAll() { HoldExactly(std::set<Key>{}); }

  [[nodiscard]] bool IsHeld(Key key) const { return _held.count(key) != 0; }
  [[nodiscard]] const std::set<Key>& Held() const { return _held; }

 private:
  void Release(const Key& key) {
    auto lock = _locks.find(key);
    if (lock != _locks.end() && lock->second.release) lock->second.release();
  }

  std::map<Key, ControlLock> _locks;
  std::set<Key> _held;
};

}  // namespace tumbo
