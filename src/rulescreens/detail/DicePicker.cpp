#include "rulescreens/detail/DicePicker.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "rulescreens/detail/DiePicker.h"
#include "rulescreens/detail/WidgetLookup.h"

namespace tumbo {

void DicePicker::OnCreated() {
  TUMBO_ASSERT(diePickerTemplate, "DicePicker needs its diePickerTemplate set before it is created");
  _rect = &Object().RequireComponent<RectTransform>();
  // The row: its own child, so the pickers' buttons never shadow the count's buttons.
  SceneObject* row = Object().FindDescendant("Row");
  TUMBO_ASSERT(row, "DicePicker needs a child \"Row\" for its die pickers");
  for (int i = 0; i < 6; ++i) {
    DiePicker& picker = GetScene()
                            .Instantiate(diePickerTemplate, "DiePicker" + std::to_string(i), row)
                            .RequireComponent<DiePicker>();
    picker.Object().SetActive(false);
    _diePickers[static_cast<std::size_t>(i)] = &picker;
    _diePickerTransforms[static_cast<std::size_t>(i)] = &picker.Object().RequireComponent<RectTransform>();
  }
  _minusButton = ChildComponent<Button>(Object(), "MinusButton");
  _plusButton = ChildComponent<Button>(Object(), "PlusButton");
  // The count is set now rather than on first activation: the frame is told the dice count
  // while it may still be hidden, and a rule can be built from a frame never shown.
  if (_amountOfDice == 0) _amountOfDice = 1;
  if (_maxAmountOfDice > 0 && _amountOfDice > _maxAmountOfDice) _amountOfDice = _maxAmountOfDice;
  PositionChildren();
  UpdateButtons();
}

void DicePicker::OnFirstActive() { UpdateButtons(); }

void DicePicker::SetAmountOfDice(int amount) {
  _amountOfDice = amount;
  PositionChildren();
  UpdateButtons();
}

void DicePicker::SetMaxAmountOfDice(int amount) {
  _maxAmountOfDice = amount;
  UpdateButtons();
  if (amount < _amountOfDice) SetAmountOfDice(amount);
}

std::vector<int> DicePicker::GetValues() const {
  std::vector<int> out;
  for (int i = 0; i < _amountOfDice && i < 6; ++i) out.push_back(_diePickers[static_cast<std::size_t>(i)]->value);
  return out;
}

void DicePicker::OnPlusButtonClicked() {
  if (_amountOfDice < 6 && _amountOfDice < _maxAmountOfDice) SetAmountOfDice(_amountOfDice + 1);
}

void DicePicker::OnMinusButtonClicked() {
  if (_amountOfDice != 1) SetAmountOfDice(_amountOfDice - 1);
}

void DicePicker::PositionChildren() {
  if (!_rect) return;  // not created yet: OnCreated places them
  const float count = static_cast<float>(_amountOfDice);
  const float step = pitch > 0.0f ? pitch : DiePicker::kWidth;
  for (int i = 0; i < 6; ++i) {
    auto index = static_cast<std::size_t>(i);
    const bool shown = i < _amountOfDice;
    _diePickers[index]->Object().SetActive(shown);
    if (!shown) continue;
    _diePickerTransforms[index]->anchoredPosition = {(static_cast<float>(i) + 0.5f - count * 0.5f) * step, 0.0f};
    // Closed up, each picker is drawn smaller so its arrows keep clear of the next one's; their
    // presses stay finger-sized (the raycast measures them on the canvas).
    const float k = std::min(1.0f, step / DiePicker::kWidth);
    _diePickers[index]->Object().transform().SetLocalScale({k, k, 1.0f});
  }
  // The count's + and - stand in a column one picker wide at the row's right end; the row and the
  // column are centred together.
  const float halfRow = count * step * 0.5f;
  if (SceneObject* row = Object().FindDescendant("Row")) {
    auto& rowRect = row->RequireComponent<RectTransform>();
    rowRect.SetWidth(count * step);
    rowRect.anchoredPosition.x = countInColumn ? -step * 0.5f : 0.0f;
  }
  if (!countInColumn) return;
  for (Button* button : {_minusButton, _plusButton})
    if (button) button->Object().RequireComponent<RectTransform>().anchoredPosition.x = halfRow;
}

void DicePicker::UpdateButtons() {
  if (_minusButton) _minusButton->SetInteractable(_amountOfDice != 1);
  if (_plusButton) _plusButton->SetInteractable(_amountOfDice != _maxAmountOfDice);
}

}  // namespace tumbo
