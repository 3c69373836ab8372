#pragma once
// The rule-kind picker over the result view's pages: the kind's short name ("Display") between a
// previous and a next arrow. It always wraps around; each arrow raises its event after the
// name changed.

#include <array>

#include "platform/host/Component.h"
#include "platform/host/Event.h"
#include "records/RuleRecords.h"

namespace tumbo {

class Text;

class RulePicker final : public Component {
 public:
  using OnRulePickerNext = Event<>;
  OnRulePickerNext OnRulePickerNextListener;
  OnRulePickerNext OnRulePickerPreviousListener;

  [[nodiscard]] Rule GetActiveRule() const { return GetRule(_index); }
  /// Kind `index` in value order (0 to 4).
  [[nodiscard]] Rule GetRule(int index) const;
  [[nodiscard]] static int GetRuleCount() { return 5; }
  void OnNextButtonClicked();
  void OnPreviousButtonClicked();
  /// The active kind's short name.
  void DisplayRule();

  void OnCreated() override;

 private:
  friend class SceneObject;
  RulePicker() = default;
  Text* _display = nullptr;
  int _index = 0;
  std::array<Rule, 5> _rules{Rule::Combination, Rule::Sum, Rule::SumAvoid, Rule::SumGreater, Rule::SumLess};
};

}  // namespace tumbo
