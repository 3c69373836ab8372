#pragma once
// A pointing nudge (the arrow of a guided step, say).

#include <glm/vec2.hpp>

#include "platform/host/Component.h"

namespace tumbo {

/// Moves an interface element to and fro from `origin` along `direction` (its parent's space):
/// out by `distance` and back every `period` seconds, eased, `cycles` times from when it first
/// updates (0: for as long as it is active), then rests at the origin. Asks for the frames it
/// needs while it moves and none after: a resting nudge costs nothing.
class Bobbing final : public Component {
 public:
  glm::vec2 origin{0.0f, 0.0f};
  glm::vec2 direction{1.0f, 0.0f};
  float distance = 18.0f;
  float period = 1.1f;
  int cycles = 0;

  void OnUpdate(float dt) override;

 private:
  friend class SceneObject;
  Bobbing() = default;
  float _time = 0.0f;
};

}  // namespace tumbo
