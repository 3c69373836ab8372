#pragma once
// The pictures of the small dice icons, drawn by code: the die's body and its pips (both white,
// for the icon to tint with the die's two colours) and one picture per surface effect, in the
// look of the 3-D materials: a polished highlight with a sparkle for shiny, a clear pane with a
// light streak for glass, a bright core with a soft halo for glow. Each sprite is made once.

#include <memory>

#include "records/DiceSetRecords.h"

namespace tumbo {

struct Sprite;

/// A rounded square with a soft lower edge (white; tinted by the primary colour).
std::shared_ptr<Sprite> DieBodySprite();
/// The five pips of the face showing 5 (white on transparent; tinted by the secondary colour).
std::shared_ptr<Sprite> DiePipsSprite();
/// The picture of an effect; nullptr for Plain.
std::shared_ptr<Sprite> DiceEffectSprite(DiceEffect effect);

}  // namespace tumbo
