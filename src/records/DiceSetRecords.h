#pragma once
// The records describing the look of the six dice: one DiceMaterial per die, six per DiceSet.
// Sets and materials are told apart by identity (shared pointers); colours are immutable values
// shared between materials, so every colour change puts in a new SerializableColor.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/host/Result.h"

namespace tumbo {

/// Surface effect of a die. Stored as int32.
enum class DiceEffect : std::int32_t { Plain = 0, Shiny = 1, Glass = 2, Glow = 3 };
/// Texture family of a die; D6Pips is the only one. Stored as int32.
enum class DiceType : std::int32_t { D6Pips = 0 };

inline constexpr DiceEffect kAllDiceEffects[] = {DiceEffect::Plain, DiceEffect::Shiny, DiceEffect::Glass,
                                                 DiceEffect::Glow};

/// "Plain", "Shiny", "Glass", "Glow" (also the analytics values); empty for other values.
std::string_view DiceEffectName(DiceEffect effect);
/// "D6Pips"; empty for other values.
std::string_view DiceTypeName(DiceType type);

/// A colour without alpha as stored in the dice-set file. Never changed after construction; no
/// channel is clamped.
class SerializableColor {
 public:
  SerializableColor() = default;
  SerializableColor(float red, float green, float blue) : r(red), g(green), b(blue) {}

  /// Red, green and blue of `color`; alpha is dropped.
  static std::shared_ptr<const SerializableColor> FromColor(glm::vec4 color);
  /// These channels with alpha 1.
  [[nodiscard]] glm::vec4 ToColor() const { return {r, g, b, 1.0f}; }

  const float r = 0.0f;
  const float g = 0.0f;
  const float b = 0.0f;
};

using ColorPtr = std::shared_ptr<const SerializableColor>;

/// A new shared colour (the usual way to make one).
inline ColorPtr MakeColor(float r, float g, float b) { return std::make_shared<const SerializableColor>(r, g, b); }

/// The look of one die.
class DiceMaterial {
 public:
  DiceMaterial() = default;
  /// Copies effect and type and shares the two colour objects of `other` (not cloned): the copy
  /// keeps these colours whatever later happens to `other`.
  DiceMaterial(const DiceMaterial& other) = default;
  DiceMaterial& operator=(const DiceMaterial& other) = default;

  DiceEffect effect = DiceEffect::Plain;
  DiceType type = DiceType::D6Pips;
  /// First colour handed to the die's shader; null until set.
  ColorPtr primaryColor;
  /// Second colour handed to the die's shader; null until set.
  ColorPtr secondaryColor;
};

using DiceMaterialPtr = std::shared_ptr<DiceMaterial>;

/// One dice set: six materials, entry i for die i of the dice table's pool. No name, no id.
class DiceSet {
 public:
  DiceSet() = default;

  std::vector<DiceMaterialPtr> diceMaterials;
  /// True for the two built-in sets.
  bool immutable = false;
};

using DiceSetPtr = std::shared_ptr<DiceSet>;

/// Number of materials in every dice set.
inline constexpr int kDiceInSet = 6;

/// Whether a set is one the dice can show, the same check for every way in (the dice-set file, an
/// import): exactly six materials, each with a known effect and type and two colours whose
/// channels are finite and from 0 to 1. The message lists every problem.
Status CheckDiceSet(const DiceSet& set);

}  // namespace tumbo
