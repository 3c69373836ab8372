#pragma once
// Places and sizes the dice's rolling area (object "ResponsivityController") so that it matches
// the part of the screen left free for the dice. The camera looks down at the floor (the plane
// y = 0) with the screen's up along world +x and its right along world +z. The area's walls stand
// inside the free part of the picture by what the perspective needs for a resting die, so every
// die that comes to rest is wholly in sight.

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

class ResponsivityController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "ResponsivityController";
  /// Highest a resting unit die reaches above the floor: 2, lying on top of another die (1 when
  /// it lies on the floor, 1.42 tilted against a wall). The margins bring each edge of the area
  /// in from the floor point under the screen edge to the point of that ray at this height: a die
  /// resting against a wall then stays inside the screen's edge.
  static constexpr float kRestingDieTop = 2.0f;
  /// World units each edge comes in further, for the die's rounding and a die resting a little
  /// tilted.
  static constexpr float kRestingSlack = 0.05f;

  /// The scene object that bounds where the dice roll (set by the scene).
  ObjectRef rollingArea;

  /// `playableBottomLeft` and `playableTopRight` in viewport coordinates (0..1 across and up;
  /// z unused). Asserts "Where's yo camra bro?" when the scene has no main camera.
  void SetPlayableScreen(glm::vec3 playableBottomLeft, glm::vec3 playableTopRight);

 private:
  friend class SceneObject;
  ResponsivityController() = default;
};

}  // namespace tumbo
