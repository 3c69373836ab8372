#pragma once
// The add-rule screen's dice count stepper, 1 to 6: "Display" between "MinusButton" and
// "PlusButton". Starts at 1 when created.

#include "platform/host/Component.h"
#include "platform/host/Event.h"

namespace tumbo {

class Button;
class Text;

class AmountPicker final : public Component {
 public:
  using OnAmountPicker = Event<int>;
  /// Raised with the amount on every set, also when it did not change.
  OnAmountPicker OnAmountPickerListener;

  [[nodiscard]] int Amount() const { return _amount; }
  /// Shows `v`, switches the buttons off at the limits, raises the event.
  void SetAmount(int v);
  void OnPlusButtonClicked();
  void OnMinusButtonClicked();
  void DisplayAmount();

  void OnCreated() override;

 private:
  friend class SceneObject;
  AmountPicker() = default;
  Text* _display = nullptr;
  int _amount = 0;
  Button* _minusButton = nullptr;
  Button* _plusButton = nullptr;
};

}  // namespace tumbo
