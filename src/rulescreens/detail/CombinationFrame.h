#pragma once
// The page of the combination kind: its explanation ("RuleDisplay") over the faces
// ("DicePicker").

#include <vector>

#include "platform/host/Component.h"
#include "rulescreens/detail/RetainsAmountOfDice.h"

namespace tumbo {

class DicePicker;
class Text;

class CombinationFrame final : public Component, public RetainsAmountOfDice {
 public:
  void SetAmountOfDice(int amount) override;
  /// The faces chosen, in order.
  [[nodiscard]] std::vector<int> getResult() const;
  /// The row may hold at most the dice count's faces.
  void UpdateDicePicker();

  void OnCreated() override;

 private:
  friend class SceneObject;
  CombinationFrame() = default;
  DicePicker* _dicePicker = nullptr;
  Text* _display = nullptr;
  int _amountOfDice = 0;
};

}  // namespace tumbo
