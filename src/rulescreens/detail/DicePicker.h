#pragma once
// How many faces a combination has (1 to the dice count) and which: a row of six die pickers
// ("DiePicker0".."DiePicker5", the first `count` shown) and, in a column at the row's right end,
// its own "PlusButton" over its "MinusButton"; row and column centred together. Where the page is
// too narrow for that, the layout closes the pickers up and places the two buttons itself.
// Hidden pickers keep their faces.

#include <array>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/Scene.h"

namespace tumbo {

class Button;
class DiePicker;
class RectTransform;

class DicePicker final : public Component {
 public:
  /// Builds one die picker into the given root (set by the layout).
  Template diePickerTemplate;
  /// Distance between the pickers' centres (0: DiePicker::kWidth); set by the layout.
  float pitch = 0.0f;
  /// Whether the count's buttons stand in a column at the row's end (placed here); otherwise the
  /// layout places them and the row is centred alone.
  bool countInColumn = true;

  /// Shows the first `amount` pickers (1 to 6).
  void SetAmountOfDice(int amount);
  /// The dice count; cuts the row when it is longer.
  void SetMaxAmountOfDice(int amount);
  /// The faces of the shown pickers, in order.
  [[nodiscard]] std::vector<int> GetValues() const;
  void OnPlusButtonClicked();
  void OnMinusButtonClicked();
  /// Shows the first `count` pickers, `pitch` apart, and centres them (with the count's column
  /// when it stands beside them); the row's width follows.
  void PositionChildren();

  [[nodiscard]] int AmountOfDice() const { return _amountOfDice; }
  [[nodiscard]] int MaxAmountOfDice() const { return _maxAmountOfDice; }

  void OnCreated() override;
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  DicePicker() = default;
  void UpdateButtons();

  int _amountOfDice = 0;
  int _maxAmountOfDice = 0;
  std::array<DiePicker*, 6> _diePickers{};
  std::array<RectTransform*, 6> _diePickerTransforms{};
  RectTransform* _rect = nullptr;
  Button* _minusButton = nullptr;
  Button* _plusButton = nullptr;
};

}  // namespace tumbo
