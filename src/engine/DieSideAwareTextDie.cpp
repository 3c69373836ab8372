/*
 * Copies the side's text into an existing label, never creating one.
 */
#include "engine/DieSideAwareTextDie.h"

namespace tumbo {

void DieSideAwareTextDie::SetDieSide(int /*sideIndex*/, const DieSide& side) {
  if (label) *label = side.ValuesAsString();
}

}  // namespace tumbo
