#pragma once
// A ring segment drawn by code (spinners, progress): centred in the element's rectangle, its
// outer edge on the rectangle's shorter half-side, with square ends.

#include "platform/ui/Graphic.h"

namespace tumbo {

class Arc final : public Graphic {
 public:
  /// Width of the ring, canvas units.
  float thickness = 8.0f;
  /// Where the segment starts (0 = to the right, counter-clockwise) and how far it runs.
  float startDegrees = 90.0f;
  float sweepDegrees = 270.0f;

  void Populate(UiPainter& painter, const UiRect& rect) override;

 private:
  friend class SceneObject;
  Arc() = default;
};

}  // namespace tumbo
