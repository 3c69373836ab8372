#pragma once
// The rule records: what the next rigged roll must show, for one dice count and one trigger zone.
// Records are plain data, shared by identity (RulePtr); the rigged roll acts on the record's class.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Result.h"

namespace tumbo {

/// Rule kinds a user can choose; the order is the add-rule screen's order. Stored as int32.
enum class Rule : std::int32_t { Combination = 0, Sum = 1, SumAvoid = 2, SumGreater = 3, SumLess = 4 };

/// The hidden trigger zones of the rolling screen. Stored as int32.
enum class Trigger : std::int32_t { LeftBottom = 0, RightBottom = 1, LeftTop = 2, RightTop = 3 };

inline constexpr Rule kAllRules[] = {Rule::Combination, Rule::Sum, Rule::SumAvoid, Rule::SumGreater, Rule::SumLess};
inline constexpr Trigger kAllTriggers[] = {Trigger::LeftBottom, Trigger::RightBottom, Trigger::LeftTop,
                                           Trigger::RightTop};

/// The enumeration names ("SumAvoid", "LeftTop"); these are also the analytics values.
/// An out-of-range value gives an empty view.
std::string_view RuleName(Rule rule);
std::string_view TriggerName(Trigger trigger);

/// Every record class, abstract bases included; the record's class decides what a roll does.
enum class RuleClass {
  BaseRule,
  BaseSumRule,
  BaseCombinationRule,
  SumRule,
  SumAvoidRule,
  SumGreaterRule,
  SumLessRule,
  CombinationRule,
  CombinationAvoidRule,
};

/// The class name ("SumRule"); also the record name in the rule file.
std::string_view RuleClassName(RuleClass type);
/// True for the six leaf classes, the only ones a record can have.
bool IsConcreteRuleClass(RuleClass type);
/// True when `type` is `base` or derives from it (SumRule is a BaseSumRule and a BaseRule).
bool RuleClassIsA(RuleClass type, RuleClass base);

/// The common part. Every field starts at zero.
class BaseRule {
 public:
  virtual ~BaseRule() = default;
  /// The record's class (one of the six leaves).
  [[nodiscard]] virtual RuleClass Class() const = 0;
  [[nodiscard]] std::string_view ClassName() const { return RuleClassName(Class()); }
  [[nodiscard]] bool IsA(RuleClass base) const { return RuleClassIsA(Class(), base); }

  /// The kind chosen on the add-rule screen; wording and analytics read it, rolls do not.
  Rule rule = Rule::Combination;
  /// The dice count the rule applies to, 1 to 6.
  std::int32_t numberOfDice = 0;
  /// The zone that arms the rule.
  Trigger trigger = Trigger::LeftBottom;

 protected:
  BaseRule() = default;
  BaseRule(const BaseRule&) = default;
  BaseRule& operator=(const BaseRule&) = default;
};

/// Shared handle of a rule record; the rule book, screens and tutorial hold the same objects.
using RulePtr = std::shared_ptr<BaseRule>;

class BaseSumRule : public BaseRule {
 public:
  /// The target total; records made by the screens hold numberOfDice to 6 * numberOfDice.
  std::int32_t sum = 0;

 protected:
  BaseSumRule() = default;
};

class BaseCombinationRule : public BaseRule {
 public:
  /// Face values 1 to 6 in the order entered; 1 to numberOfDice values in screen-made records.
  std::vector<std::int32_t> combination;

 protected:
  BaseCombinationRule() = default;
};

/// The faces add up to exactly `sum`.
class SumRule final : public BaseSumRule {
 public:
  [[nodiscard]] RuleClass Class() const override { return RuleClass::SumRule; }
};
/// The faces add up to anything but `sum`.
class SumAvoidRule final : public BaseSumRule {
 public:
  [[nodiscard]] RuleClass Class() const override { return RuleClass::SumAvoidRule; }
};
/// The faces add up to `sum` or more.
class SumGreaterRule final : public BaseSumRule {
 public:
  [[nodiscard]] RuleClass Class() const override { return RuleClass::SumGreaterRule; }
};
/// The faces add up to `sum` or less.
class SumLessRule final : public BaseSumRule {
 public:
  [[nodiscard]] RuleClass Class() const override { return RuleClass::SumLessRule; }
};
/// Every value of `combination` shows on some die, counted with repetition; other dice are free.
class CombinationRule final : public BaseCombinationRule {
 public:
  [[nodiscard]] RuleClass Class() const override { return RuleClass::CombinationRule; }
};
/// The dice do not show all values of `combination` at once (with repetition). Only ever read
/// from the rule file: no kind, no wording, no screen makes it.
class CombinationAvoidRule final : public BaseCombinationRule {
 public:
  [[nodiscard]] RuleClass Class() const override { return RuleClass::CombinationAvoidRule; }
};

/// A new record of a leaf class with every field zero; nullptr for the three abstract bases.
RulePtr MakeRule(RuleClass type);
/// A new record with the same class and fields (a different identity).
RulePtr CloneRule(const BaseRule& rule);
/// Same class and same field values (identity aside).
bool SameContents(const BaseRule& a, const BaseRule& b);

/// Whether the faces of a finished roll satisfy the rule (the roll's dice, any order).
bool RuleHolds(const BaseRule& rule, std::span<const int> faces);

/// Whether a record is one the app can use, the same check for every way in (the rule file, an
/// import): numberOfDice 1 to 6, the kind and trigger valid and the kind fitting the class, a
/// sum the dice can reach (numberOfDice to 6 * numberOfDice), 1 to numberOfDice faces of 1 to 6.
/// The message lists every problem, each starting with the field it is about.
Status CheckRule(const BaseRule& rule);

/// Two rules bound to the same trigger and dice count: the rule book only ever offers the first.
struct DuplicateRule {
  std::size_t first;
  std::size_t second;
};
/// Every later rule that shares its trigger and dice count with an earlier one (null entries and
/// records failing CheckRule are not compared).
std::vector<DuplicateRule> FindDuplicateRules(std::span<const RulePtr> rules);

/// The record cast to a family, or nullptr when it is not of that family.
inline const BaseSumRule* AsSumRule(const BaseRule& rule) { return dynamic_cast<const BaseSumRule*>(&rule); }
inline const BaseCombinationRule* AsCombinationRule(const BaseRule& rule) {
  return dynamic_cast<const BaseCombinationRule*>(&rule);
}

}  // namespace tumbo
