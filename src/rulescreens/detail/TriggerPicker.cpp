/*
 * Cycles an index through four zones and shows the description of the current one. Each step
 * refreshes the text first, then tells the listeners the new zone.
 */
#include "rulescreens/detail/TriggerPicker.h"

#include "platform/host/SceneObject.h"
#include "platform/ui/Text.h"
#include "rules/TriggerHelper.h"

namespace tumbo {

void TriggerPicker::OnCreated() {
  _display = Object().GetComponentInChildren<Text>(true);
  DisplayTrigger();
}

void TriggerPicker::Next() {
  _index = (_index + 1) % static_cast<int>(_triggers.size());
  DisplayTrigger();
  OnTriggerPickerListener.Invoke(GetActiveTrigger());
}

void TriggerPicker::DisplayTrigger() {
  if (_display) _display->text = TriggerHelper::GetDescription(GetActiveTrigger());
}

}  // namespace tumbo
