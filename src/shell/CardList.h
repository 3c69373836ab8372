#pragma once
// Motion of the lists of cards (rules, dice sets) after a card has gone.

#include <cstddef>
#include <vector>

#include "platform/host/SceneObject.h"

namespace tumbo::CardList {

/// Seconds the cards below a removed one take to close the gap.
inline constexpr float kCloseSeconds = 0.3f;

/// For a list just rebuilt without one card: the cards from `from` on (top first, `pitch` canvas
/// units apart) start one place lower and slide up into place, and the list takes no presses
/// until they are there, so a quick second tap does not act on the card moving under the finger.
void CloseGap(SceneObject& list, const std::vector<SceneObject*>& cards, std::size_t from, float pitch);

}  // namespace tumbo::CardList
