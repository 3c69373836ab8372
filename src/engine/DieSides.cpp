/*
 * Reads a die by turning world up or down into the die's own frame and comparing it with the side
 * normals, which therefore stay fixed whatever the pose. GetWorldRotationFor works the other way,
 * from a chosen side to a pose that, with the default `up`, reads as that side.
 */
#include "engine/DieSides.h"

#include <glm/geometric.hpp>

#include "engine/detail/QuatMath.h"
#include "platform/host/Assert.h"
#include "platform/host/Transform.h"

namespace tumbo {

DieSideMatchInfo DieSides::GetDieSideMatchInfo() const {
  const int n = dieSideCount();
  glm::vec3 worldDirection = _matchType == MatchType::MATCH_TOP_SIDE ? glm::vec3(0, 1, 0) : glm::vec3(0, -1, 0);
  glm::vec3 local = glm::inverse(transform().Rotation()) * worldDirection;
  if (n == 0) return {};

  const DieSide* best = nullptr;
  float bestDot = 0.0f;
  for (const DieSide& side : *_dieSides) {
    float d = glm::dot(local, side.normal());
    if (best == nullptr || d > bestDot) {
      // Between unit vectors the dot product is the cosine of the tilt: 5 degrees gives 0.9962 and
      // is exact, 6 degrees gives 0.9945 and is not.
      if (d > EXACT_MATCH_VALUE) return {&side, true};
      best = &side;
      bestDot = d;
    }
  }
  return {best, false};
}

glm::quat DieSides::GetWorldRotationFor(int index, glm::vec3 up) const {
  if (_matchType == MatchType::MATCH_BOTTOM_SIDE) up = -up;
  glm::quat rotation = transform().Rotation();
  glm::vec3 w = rotation * GetDieSide(index).normal();
  // The correction stands on the left because `w` and `up` are world directions; it acts after the
  // current rotation.
  return detail::FromToRotation(w, up) * rotation;
}

const DieSide& DieSides::GetDieSide(int index) const {
  TUMBO_ASSERT(index >= 0 && index < dieSideCount(),
               "side index " + std::to_string(index) + " outside 0.." + std::to_string(dieSideCount() - 1));
  return (*_dieSides)[static_cast<std::size_t>(index)];
}

// Replacing the sides destroys the old ones, so a DieSideMatchInfo read earlier must not be used
// afterwards.
void DieSides::SetSides(std::optional<std::vector<DieSide>> sides, int valueCountPerSide) {
  TUMBO_ASSERT(valueCountPerSide >= 1 && valueCountPerSide <= MAX_DATA_ENTRIES_PER_SIDE,
               "a side carries 1 to 4 values, not " + std::to_string(valueCountPerSide));
  _dieSides = std::move(sides);
  _valueCountPerSide = valueCountPerSide;
}

std::vector<DieSide> DieSides::SixSidedLayout(float h) {
  struct Face {
    int value;
    glm::vec3 normal;
  };
  const Face faces[] = {{1, {1, 0, 0}}, {2, {0, 0, 1}}, {3, {0, -1, 0}},
                        {4, {0, 1, 0}}, {5, {0, 0, -1}}, {6, {-1, 0, 0}}};
  std::vector<DieSide> sides;
  sides.reserve(6);
  for (const Face& f : faces) sides.emplace_back(f.normal, f.normal * h, std::vector<std::int32_t>{f.value});
  return sides;
}

}  // namespace tumbo
