/*
 * Loads both preferences into fields at creation, with the settings as defaults, and answers reads
 * from those fields. The setters update the field, then the store, then raise the event. The
 * static helpers let callers ask a scene without checking whether it has preferences.
 */
#include "shell/InterfacePreferences.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"

namespace tumbo {
namespace {

bool IsScaleStep(int percent) {
  return std::find(std::begin(Settings::kInterfaceScales), std::end(Settings::kInterfaceScales), percent) !=
         std::end(Settings::kInterfaceScales);
}

}  // namespace

InterfacePreferences* InterfacePreferences::Of(Scene& scene) {
  return scene.FindComponent<InterfacePreferences>(kObjectName);
}

bool InterfacePreferences::ReducesMotion(Scene& scene) {
  InterfacePreferences* prefs = Of(scene);
  return prefs && prefs->ReduceMotion();
}

float InterfacePreferences::ScaleOf(Scene& scene) {
  InterfacePreferences* prefs = Of(scene);
  // 125 per cent gives 1.25.
  return prefs ? static_cast<float>(prefs->InterfaceScale()) / 100.0f : 1.0f;
}

void InterfacePreferences::OnCreated() {
  const Settings& settings = Settings::Current();
  // Stored as 0 or 1; any other non-zero number also reads as on.
  _reduceMotion = Prefs::GetInt(ReduceMotionKey, settings.reduceMotion ? 1 : 0) != 0;
  _interfaceScale = Prefs::GetInt(InterfaceScaleKey, settings.interfaceScale);
  // A stored value no step has (an edited or older store) gives way to the settings' value; the
  // store keeps it until the user picks a size.
  if (!IsScaleStep(_interfaceScale)) {
    Log::Warning("the stored " + std::string(InterfaceScaleKey) + " " + std::to_string(_interfaceScale) +
                 " is not one of 100, 125, 150; the interface is drawn at " + std::to_string(settings.interfaceScale) +
                 " % (ui.interface_scale)");
    // Only the field changes, so the same stored value is checked again at the next start.
    _interfaceScale = settings.interfaceScale;
  }
}

void InterfacePreferences::SetReduceMotion(bool on) {
  _reduceMotion = on;
  Prefs::SetInt(ReduceMotionKey, on ? 1 : 0);
  // Raised last, so a listener that reads the preference back gets the new value.
  OnChangedListener.Invoke();
}

void InterfacePreferences::SetInterfaceScale(int percent) {
  TUMBO_ASSERT(IsScaleStep(percent), "SetInterfaceScale: " + std::to_string(percent) + " is not one of Settings::kInterfaceScales");
  _interfaceScale = percent;
  Prefs::SetInt(InterfaceScaleKey, percent);
  OnChangedListener.Invoke();
}

int InterfacePreferences::NextInterfaceScale() const {
  const int* at = std::find(std::begin(Settings::kInterfaceScales), std::end(Settings::kInterfaceScales), _interfaceScale);
  // The first test must come first: it keeps the end pointer from being advanced. From 100 the
  // step is 125, from 125 it is 150, and from 150, or a value not in the table, it is 100.
  if (at == std::end(Settings::kInterfaceScales) || ++at == std::end(Settings::kInterfaceScales))
    return Settings::kInterfaceScales[0];
  return *at;
}

}  // namespace tumbo
