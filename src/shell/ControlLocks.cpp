/*
 * Each function here builds an engage and release pair of closures for ControlLocks to run. The
 * closures hold references, not pointers, and look the target up on each run.
 */
#include "shell/ControlLocks.h"

#include <memory>

#include "platform/ui/PressGate.h"

namespace tumbo::ControlLockKinds {

ControlLock NotInteractable(Selectable& control) {
  ComponentRef<Selectable> ref(&control);
  return {[ref] {
            if (Selectable* c = ref.Get()) c->SetLocked(true);
          },
          [ref] {
            if (Selectable* c = ref.Get()) c->SetLocked(false);
          }};
}

ControlLock Hidden(SceneObject& object) {
  ObjectRef ref(&object);
  // One flag shared by both closures: engage writes it, release reads it. Engaging twice without a
  // release between would record false, and the release would then leave the object hidden.
  auto wasActive = std::make_shared<bool>(object.ActiveSelf());
  return {[ref, wasActive] {
            if (SceneObject* o = ref.Get()) {
              *wasActive = o->ActiveSelf();
              o->SetActive(false);
            }
          },
          [ref, wasActive] {
            if (SceneObject* o = ref.Get()) o->SetActive(*wasActive);
          }};
}

ControlLock NoPresses(SceneObject& object) {
  ObjectRef ref(&object);
  return {[ref] {
            if (SceneObject* o = ref.Get()) PressGate::On(*o).Shut();
          },
          [ref] {
            if (SceneObject* o = ref.Get()) PressGate::On(*o).Open();
          }};
}

}  // namespace tumbo::ControlLockKinds
