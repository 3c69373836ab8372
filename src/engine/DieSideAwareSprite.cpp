/*
 * Picks the shown sprite by the side's first value; when no sprite matches, the previous picture
 * stays.
 */
#include "engine/DieSideAwareSprite.h"

namespace tumbo {

void DieSideAwareSprite::SetDieSide(int /*sideIndex*/, const DieSide& side) {
  if (sprites.empty() || side.values.empty()) return;
  int v = side.values[0];
  if (v >= 0 && v < static_cast<int>(sprites.size())) shownSprite = sprites[static_cast<std::size_t>(v)];
}

}  // namespace tumbo
