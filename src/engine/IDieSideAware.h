#pragma once
// A decoration that wants to know which side of a die it sits on.

#include "engine/DieSide.h"

namespace tumbo {

class IDieSideAware {
 public:
  virtual ~IDieSideAware() = default;
  virtual void SetDieSide(int sideIndex, const DieSide& side) = 0;
};

}  // namespace tumbo
