#pragma once
// Choosing how a rigged die turns to its target face during its window: which of the four turns
// that end on the face, which way round, and how long it speeds up and slows down. Chosen on the
// recorded frames by what the naturalness meter would see of it.

#include <vector>

#include "engine/DieSimulation.h"
#include "engine/Naturalness.h"

namespace tumbo::detail {

/// What a turn adds to the die's shown motion over its window and the frames either side.
struct CheatTurnCost {
  /// Largest spin change between two untouched steps (NaturalnessMeter's test), degrees per second.
  float worstChange = 0.0f;
  /// Largest such change over the die's own spin before it.
  float worstRatio = 0.0f;
  /// Deepest the partly turned die sinks into the floor, a wall or the lid beyond the recorded one.
  float addedSink = 0.0f;
  /// One figure to compare turns by: below 1 when the turn stays well inside what a free die shows.
  [[nodiscard]] float Score() const;
  /// The turn would give the die away (a change above kTellStepChange or above the die's own
  /// spin, or a sink of more than kMostAddedSink).
  [[nodiscard]] bool GivesAway() const;
};

/// Deepest a turn may push the die into the box beyond what the physics showed.
inline constexpr float kMostAddedSink = 0.05f;

struct CheatTurnChoice {
  CheatTurn turn;
  CheatTurnCost cost;
};

/// Sets on `sim` (whose cheat is set, with `fromValue` and `toValue`) the cheapest turn for its
/// window and returns it with its cost. `recorded[f][d]` are the recorded poses of every die in
/// play, `die` is this die's index; `scratch` is reused between calls.
CheatTurnChoice ChooseCheatTurn(DieSimulation& sim, int fromValue, int toValue, const NaturalnessMeter& meter,
                                const std::vector<std::vector<ShownPose>>& recorded, int die, std::vector<char>& scratch);

}  // namespace tumbo::detail
