#pragma once
// Small builders of rule and dice-set records for tests and the fuzzer's seed corpus.

#include <memory>
#include <vector>

#include "records/DiceSetRecords.h"
#include "records/RuleRecords.h"

namespace tumbo::testing {

/// A record of one of the four sum classes.
inline RulePtr MakeSumRule(RuleClass type, Rule kind, int sum, int dice, Trigger trigger) {
  RulePtr r = MakeRule(type);
  r->rule = kind;
  r->numberOfDice = dice;
  r->trigger = trigger;
  static_cast<BaseSumRule&>(*r).sum = sum;
  return r;
}

/// A record of one of the two combination classes (kind Rule::Combination unless told).
inline RulePtr MakeCombinationRule(RuleClass type, std::vector<int> faces, int dice, Trigger trigger,
                                   Rule kind = Rule::Combination) {
  RulePtr r = MakeRule(type);
  r->rule = kind;
  r->numberOfDice = dice;
  r->trigger = trigger;
  static_cast<BaseCombinationRule&>(*r).combination = std::move(faces);
  return r;
}

/// Six materials cycling through the effects; die i gets colours i and i + 1 of `colors` (shared).
inline DiceSetPtr MakeDiceSet(bool immutable, const std::vector<ColorPtr>& colors) {
  auto set = std::make_shared<DiceSet>();
  set->immutable = immutable;
  for (int i = 0; i < kDiceInSet; ++i) {
    auto m = std::make_shared<DiceMaterial>();
    m->effect = static_cast<DiceEffect>(i % 4);
    m->primaryColor = colors[static_cast<std::size_t>(i) % colors.size()];
    m->secondaryColor = colors[static_cast<std::size_t>(i + 1) % colors.size()];
    set->diceMaterials.push_back(m);
  }
  return set;
}

}  // namespace tumbo::testing
