#pragma once
// A sprite decoration of a die side that shows the picture of the side's value.
//
// The drawing is plain data here: `shownSprite` is what the object's sprite renderer shows. The
// renderer reads it once sprite renderers exist.

#include <vector>

#include "engine/IDieSideAware.h"
#include "platform/host/Component.h"

namespace tumbo {

/// Identifies a sprite of the app's generated sprite set; -1 is "none".
using SpriteId = int;

class DieSideAwareSprite : public Component, public IDieSideAware {
 public:
  /// Sprites indexed by face value.
  std::vector<SpriteId> sprites;
  /// The sprite the object's sprite renderer shows (-1: none).
  SpriteId shownSprite = -1;

  /// Shows sprites[v] for the side's first value v when 0 <= v < sprites.size().
  void SetDieSide(int sideIndex, const DieSide& side) override;
};

}  // namespace tumbo
