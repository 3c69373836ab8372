#pragma once
// One recorded frame of one die: its world pose after a physics step. Pooled; whoever takes one
// sets both fields with Set.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Recyclable.h"

namespace tumbo {

class DieSnapshot : public Recyclable {
 public:
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  DieSnapshot* Set(glm::vec3 p, glm::quat r) {
    position = p;
    rotation = r;
    return this;
  }
  /// Returns the snapshot to the DieSnapshot pool; the caller gives it up.
  void Recycle();
};

}  // namespace tumbo
