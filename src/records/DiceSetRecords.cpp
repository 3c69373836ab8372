/*
 * Names the dice enumerations and checks whether a dice set can be shown. The name functions
 * double as validity tests, because a value outside the enumeration has an empty name.
 * CheckDiceSet gathers every problem as text before it answers, so one failure tells the whole
 * story.
 */
#include "records/DiceSetRecords.h"

#include <cmath>
#include <sstream>
#include <string>

namespace tumbo {

std::string_view DiceEffectName(DiceEffect effect) {
  switch (effect) {
    case DiceEffect::Plain: return "Plain";
    case DiceEffect::Shiny: return "Shiny";
    case DiceEffect::Glass: return "Glass";
    case DiceEffect::Glow: return "Glow";
  }
  // Reached by a number cast to the enumeration that matches no case, such as 7.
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

namespace {

void CheckColor(const ColorPtr& color, const char* name, std::vector<std::string>& problems) {
  if (!color) {
    problems.push_back(std::string(name) + " is missing");
    return;
  }
  const float channels[] = {color->r, color->g, color->b};
  const char* channelNames[] = {"red", "green", "blue"};
  for (int c = 0; c < 3; ++c) {
    // Both ends are allowed: 0 and 1 pass, while 1.01, -0.1 and NaN are reported.
    if (std::isfinite(channels[c]) && channels[c] >= 0.0f && channels[c] <= 1.0f) continue;
    std::ostringstream msg;
    msg << name << " " << channelNames[c] << " " << channels[c] << " is not from 0 to 1";
    problems.push_back(msg.str());
  }
}

}  // namespace

Status CheckDiceSet(const DiceSet& set) {
  std::vector<std::string> problems;
  if (set.diceMaterials.size() != static_cast<std::size_t>(kDiceInSet))
    problems.push_back("it has " + std::to_string(set.diceMaterials.size()) +
                       (set.diceMaterials.size() == 1 ? " material" : " materials") + "; a set needs exactly " +
                       std::to_string(kDiceInSet));
  // Runs after a wrong count too, so a set of five is still checked material by material.
  // Materials are numbered from 1 in the text.
  for (std::size_t i = 0; i < set.diceMaterials.size(); ++i) {
    const std::string which = "material " + std::to_string(i + 1) + ": ";
    const DiceMaterialPtr& m = set.diceMaterials[i];
    if (!m) {
      problems.push_back(which + "missing");
      continue;
    }
    // Collected apart first, so that each problem of this material gets its number in front.
    std::vector<std::string> own;
    if (DiceEffectName(m->effect).empty())
      own.push_back("effect " + std::to_string(static_cast<std::int32_t>(m->effect)) + " is not a DiceEffect");
    if (DiceTypeName(m->type).empty())
      own.push_back("type " + std::to_string(static_cast<std::int32_t>(m->type)) + " is not a DiceType");
    CheckColor(m->primaryColor, "primaryColor", own);
    CheckColor(m->secondaryColor, "secondaryColor", own);
    for (const std::string& p : own) problems.push_back(which + p);
  }
  if (problems.empty()) return {};
  std::string text;
  // Two problems read as "material 2: missing; material 5: primaryColor is missing".
  for (const std::string& p : problems) text += (text.empty() ? "" : "; ") + p;
  return Failure{text};
}

}  // namespace tumbo
