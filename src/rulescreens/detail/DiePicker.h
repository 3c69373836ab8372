#pragma once
// One face of a combination, 1 to 6: a die picture ("DieImage") between "PlusButton" above and
// "MinusButton" below.

#include "platform/host/Component.h"
#include "platform/ui/TouchTarget.h"

namespace tumbo {

class Button;
class DieImage;
class SceneObject;

class DiePicker final : public Component {
 public:
  /// Width of one picker in the combination row, canvas units.
  static constexpr float kWidth = kMinTouch;
  /// The face; 4 until changed.
  int value = 4;


  /// Sets the FACE shown (the name is the one every picker of the screen shares): 1 to 6.
  void SetAmountOfDice(int amount);
  void OnPlusButtonClicked();
  void OnMinusButtonClicked();

  void OnCreated() override;
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  DiePicker() = default;
  DieImage* _dieImage = nullptr;
  Button* _minusButton = nullptr;
  Button* _plusButton = nullptr;
};

}  // namespace tumbo
