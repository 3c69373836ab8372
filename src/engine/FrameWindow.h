#pragma once
// A run of recorded frames [startFrame, endFrame] in which a die touched nothing. Pooled; whoever
// takes one sets both fields with Set.

#include <cstdint>

#include "engine/Recyclable.h"

namespace tumbo {

class FrameWindow : public Recyclable {
 public:
  /// Recorder's numbering: the first recorded frame is 0.
  std::int32_t startFrame = 0;
  std::int32_t endFrame = 0;

  FrameWindow* Set(std::int32_t start, std::int32_t end) {
    startFrame = start;
    endFrame = end;
    return this;
  }
  /// endFrame - startFrame: a one-frame run has length 0.
  [[nodiscard]] std::int32_t Length() const { return endFrame - startFrame; }
  /// Returns the window to the FrameWindow pool; the caller gives it up.
  void Recycle();
};

}  // namespace tumbo
