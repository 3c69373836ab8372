/*
 * Gives effects and types the texts used in the JSON form, and makes shared, unchangeable colour
 * records from a vector, dropping its alpha.
 */
#include "look/DiceSetRecords.h"

namespace tumbo {

std::string_view DiceEffectName(DiceEffect effect) {
  switch (effect) {
    case DiceEffect::Plain: return "Plain";
    case DiceEffect::Shiny: return "Shiny";
    case DiceEffect::Glass: return "Glass";
    case DiceEffect::Glow: return "Glow";
  }
  // A value without a case above yields an empty text.
  return {};
}

std::string_view DiceTypeName(DiceType type) {
  switch (type) {
    case DiceType::D6Pips: return "D6Pips";
  }
  return {};
}

std::shared_ptr<const SerializableColor> SerializableColor::FromColor(glm::vec4 color) {
  return std::make_shared<const SerializableColor>(color.r, color.g, color.b);
}

}  // namespace tumbo
