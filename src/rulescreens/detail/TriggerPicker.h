#pragma once
// The add-rule screen's zone cycler: a button showing the zone's short name; each tap moves on
// to the next zone, after the last back to the first.

#include <array>

#include "platform/host/Component.h"
#include "platform/host/Event.h"
#include "records/RuleRecords.h"

namespace tumbo {

class Text;

class TriggerPicker final : public Component {
 public:
  using OnTriggerPicker = Event<Trigger>;
  /// Raised with the new zone on every step.
  OnTriggerPicker OnTriggerPickerListener;

  [[nodiscard]] Trigger GetActiveTrigger() const { return _triggers[static_cast<std::size_t>(_index)]; }
  void Next();
  void DisplayTrigger();

  void OnCreated() override;

 private:
  friend class SceneObject;
  TriggerPicker() = default;
  Text* _display = nullptr;
  int _index = 0;
  std::array<Trigger, 4> _triggers{Trigger::LeftBottom, Trigger::RightBottom, Trigger::LeftTop, Trigger::RightTop};
};

}  // namespace tumbo
