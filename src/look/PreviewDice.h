#pragma once
// Dice shown without physics: resting on the floor in a tidy spread, for screenshots, the
// renderer benchmark and the look tests. The real table places its dice itself.

#include <cstdint>
#include <vector>

#include "records/DiceSetRecords.h"

namespace tumbo {

class MeshRenderer;
class Scene;

/// A set that shows every effect: Plain, Shiny, Glass, Glow, then Plain and Shiny again, each in
/// its own pair of colours.
DiceSetPtr MixedEffectsDiceSet();

/// Adds `count` (1..6) dice "PreviewDie0".. lying flat on the floor around the origin, each with
/// a random face up and turn from `seed`, in the look of the set's entry of its position (made by
/// the scene's DiceCustomizationController when there is one). Returns their renderers.
std::vector<MeshRenderer*> AddPreviewDice(Scene& scene, int count, const DiceSetPtr& set, std::uint64_t seed);

}  // namespace tumbo
