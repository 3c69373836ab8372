#pragma once
// A hand-made recording of one die thrown straight up from the floor, for the meter and the
// turn choice: its poses frame by frame, as the naturalness meter reads them.

#include <cmath>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/Naturalness.h"

namespace tumbo::testing {

inline constexpr float kStep = 0.02f;
inline constexpr float kGravity = 9.81f;

// A hand-made recording of one die thrown straight up from the floor at 8 units per second,
// spinning at 10 radians per second about `spinAxis`, until it is back on the floor (about 80
// frames). `change` (from frame `changeFrame` on) adds to the spin in mid-air; `turn` adds a
// turn about the die's own axis `turnAxis` at an even rate from the first frame to the last (a
// blend between the two floor contacts).
struct Throw {
  glm::vec3 spinAxis{0.0f, 0.0f, 1.0f};
  float damping = 0.999f;
  std::optional<glm::vec3> change;
  int changeFrame = 40;
  std::optional<glm::vec3> turnAxis;
  float turnDegrees = 90.0f;

  /// Frames of the throw; the first and the last touch the floor.
  [[nodiscard]] int FrameCount() const { return static_cast<int>(2.0f * 8.0f / kGravity / kStep) + 1; }

  [[nodiscard]] std::vector<std::vector<ShownPose>> Frames() const {
    const int frames = FrameCount();
    std::vector<ShownPose> recorded(static_cast<std::size_t>(frames));
    glm::vec3 spin = glm::normalize(spinAxis) * 10.0f;
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (int f = 0; f < frames; ++f) {
      const float t = static_cast<float>(f) * kStep;
      recorded[static_cast<std::size_t>(f)] = {{0.0f, 0.5f + 8.0f * t - 0.5f * kGravity * t * t, 0.0f}, rotation};
      if (change && f == changeFrame) spin += *change;
      rotation = glm::normalize(glm::angleAxis(glm::length(spin) * kStep, glm::normalize(spin)) * rotation);
      spin *= damping;
    }
    std::vector<std::vector<ShownPose>> out;
    for (int f = 0; f < frames; ++f) {
      ShownPose pose = recorded[static_cast<std::size_t>(f)];
      if (turnAxis) {
        const float share = static_cast<float>(f) / static_cast<float>(frames - 1);
        pose.rotation = pose.rotation * glm::angleAxis(glm::radians(turnDegrees) * share, glm::normalize(*turnAxis));
      }
      out.push_back({pose});
    }
    return out;
  }
};

}  // namespace tumbo::testing
