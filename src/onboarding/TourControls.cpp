/*
 * Collects, in one object per scene, the lock for each control the tour may block; the Hand
 * variants wrap a control in a lock and store it by key.
 */
#include "onboarding/TourControls.h"

#include "platform/host/Scene.h"

namespace tumbo {

TourControls& TourControls::Of(Scene& scene) {
  if (auto* existing = scene.FindComponent<TourControls>(kObjectName)) return *existing;
  return scene.CreateObject(std::string(kObjectName)).AddComponent<TourControls>();
}

void TourControls::HandNotInteractable(TourControl key, Selectable& control) {
  Hand(key, ControlLockKinds::NotInteractable(control));
}

void TourControls::HandHidden(TourControl key, SceneObject& object) { Hand(key, ControlLockKinds::Hidden(object)); }

void TourControls::HandNoPresses(TourControl key, SceneObject& object) { Hand(key, ControlLockKinds::NoPresses(object)); }

// TutorialController reads this map once, in OnCreated, so hand controls over before then.
void TourControls::Hand(TourControl key, ControlLock lock) { _handed[key] = std::move(lock); }

}  // namespace tumbo
