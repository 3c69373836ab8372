#include "shell/InterfacePreferences.h"

#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"

namespace tumbo {

InterfacePreferences* InterfacePreferences::Of(Scene& scene) {
  return scene.FindComponent<InterfacePreferences>(kObjectName);
}

bool InterfacePreferences::ReducesMotion(Scene& scene) {
  InterfacePreferences* prefs = Of(scene);
  return prefs && prefs->ReduceMotion();
}

void InterfacePreferences::OnCreated() {
  _reduceMotion = Prefs::GetInt(ReduceMotionKey, Settings::Current().reduceMotion ? 1 : 0) != 0;
}

void InterfacePreferences::SetReduceMotion(bool on) {
  _reduceMotion = on;
  Prefs::SetInt(ReduceMotionKey, on ? 1 : 0);
  OnChangedListener.Invoke();
}

}  // namespace tumbo
