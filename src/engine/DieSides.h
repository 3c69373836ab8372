#pragma once
// The face model of a die: its sides and how the die is read (which side faces up or down).

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/DieSide.h"
#include "platform/host/Component.h"

namespace tumbo {

enum class MatchType : std::int32_t {
  MATCH_TOP_SIDE = 0,     ///< the side facing up is read (every die of the app)
  MATCH_BOTTOM_SIDE = 1,  ///< the side facing down is read
};

/// Result of reading a die; both fields are fixed when it is made.
struct DieSideMatchInfo {
  /// The side read, or nullptr for a die without sides. Points into the die's DieSides.
  const DieSide* closestMatch = nullptr;
  /// The die lies within about 5.7 degrees of flat on that side.
  bool isExactMatch = false;
};

class DieSides : public Component {
 public:
  static constexpr int MAX_DATA_ENTRIES_PER_SIDE = 4;
  /// Least cosine between the reading direction and a side's normal for an exact reading.
  static constexpr float EXACT_MATCH_VALUE = 0.995f;

  /// Reads the die in its current world orientation: the first side (in array order) within the
  /// exact cone, else the side with the greatest cosine (earlier side on a tie), not exact.
  [[nodiscard]] DieSideMatchInfo GetDieSideMatchInfo() const;
  /// World rotation that puts side `index` facing `up` (away from it for MATCH_BOTTOM_SIDE).
  [[nodiscard]] glm::quat GetWorldRotationFor(int index, glm::vec3 up) const;
  [[nodiscard]] glm::quat GetWorldRotationFor(int index) const { return GetWorldRotationFor(index, {0, 1, 0}); }

  /// 0 when the die has no sides.
  [[nodiscard]] int dieSideCount() const { return _dieSides ? static_cast<int>(_dieSides->size()) : 0; }
  [[nodiscard]] int valueCountPerSide() const { return _valueCountPerSide; }
  [[nodiscard]] const DieSide& GetDieSide(int index) const;
  [[nodiscard]] MatchType matchType() const { return _matchType; }

  /// Content set-up (what the die's model carries). An empty optional means "no sides".
  void SetSides(std::optional<std::vector<DieSide>> sides, int valueCountPerSide = 1);
  void SetMatchType(MatchType type) { _matchType = type; }

  /// The six sides of a unit cube die in value order 1..6, laid out so opposite faces sum to 7:
  /// 4 at +y, 3 at -y, 1 at +x, 6 at -x, 2 at +z, 5 at -z (the playback's rotation map needs it).
  static std::vector<DieSide> SixSidedLayout(float halfExtent = 0.5f);

 private:
  MatchType _matchType = MatchType::MATCH_TOP_SIDE;
  std::optional<std::vector<DieSide>> _dieSides;
  int _valueCountPerSide = 1;
};

}  // namespace tumbo
