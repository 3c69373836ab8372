#pragma once
// The page of one sum kind: its explanation ("RuleDisplay") over a total stepper ("SumPicker").

#include "platform/host/Component.h"
#include "records/RuleRecords.h"
#include "rulescreens/detail/RetainsAmountOfDice.h"

namespace tumbo {

class SumPicker;
class Text;

class SumFrame final : public Component, public RetainsAmountOfDice {
 public:
  /// The kind this page stands for (one of the four sum kinds).
  void SetRule(Rule rule);
  void SetAmountOfDice(int amount) override;
  /// The chosen total.
  [[nodiscard]] int getResult() const;
  /// The kind's long description.
  void UpdateRuleDisplay();
  /// Pulls the total into the dice count's bounds.
  void UpdateSumPicker();
  [[nodiscard]] Rule GetRule() const { return _rule; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  SumFrame() = default;
  SumPicker* _sumPicker = nullptr;
  Text* _display = nullptr;
  int _amountOfDice = 0;
  Rule _rule = Rule::Sum;
};

}  // namespace tumbo
