#pragma once
// Places and sizes the dice's rolling area (object "ResponsivityController") so that it matches
// the part of the screen left free for the dice. The camera looks down at the floor (the plane
// y = 0) with the screen's up along world +x and its right along world +z.

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

class ResponsivityController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "ResponsivityController";
  /// World units the area reaches past the top edge of the free part of the screen.
  static constexpr float XTopMargin = 1.5f;
  /// Added to the left edge and taken from the right: negative widens the area on both sides.
  static constexpr float zSideMargins = -0.3f;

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
