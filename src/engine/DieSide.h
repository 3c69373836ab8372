#pragma once
// One side of a die: its outward normal and centre in the die's own frame, and the values on it.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace tumbo {

class DieSide {
 public:
  /// `normal` is the outward unit normal, `centerPoint` the side's centre, both in the die's frame.
  DieSide(glm::vec3 normal, glm::vec3 centerPoint, std::vector<std::int32_t> sideValues = {})
      : values(std::move(sideValues)), _normal(normal), _centerPoint(centerPoint) {}

  [[nodiscard]] glm::vec3 normal() const { return _normal; }
  [[nodiscard]] glm::vec3 centerPoint() const { return _centerPoint; }

  /// The values joined by "," ("4", or "1,2" for a side with two); cached until DirtyStringCache.
  [[nodiscard]] const std::string& ValuesAsString() const;
  /// Forgets the cached text; call after changing `values`.
  void DirtyStringCache() { _cachedStringRepresentation.clear(); }

  /// A six-sided die carries one value per side, 1 to 6.
  std::vector<std::int32_t> values;

 private:
  glm::vec3 _normal;
  glm::vec3 _centerPoint;
  mutable std::string _cachedStringRepresentation;
};

}  // namespace tumbo
