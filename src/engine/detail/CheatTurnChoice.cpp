#include "engine/detail/CheatTurnChoice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace tumbo::detail {

namespace {

// What a turn may add and still look like a free die: a spin change well below the damping-free
// flight's eye-catching ones, below the die's own spin, and no sinking the physics did not show.
constexpr float kAimChange = 38.0f;
constexpr float kAimRatio = 0.8f;
constexpr float kAimSink = 0.02f;
// Half turns have no shorter way round: both ways are tried.
constexpr float kHalfTurnW = 1e-3f;

// Ease-in and ease-out shares tried for the chosen rotation, the cheapest first: the die turns at
// one even rate and its speed steps only where the window opens and closes, at a contact.
constexpr std::array<std::pair<float, float>, 5> kEases = {
    {{0.0f, 0.0f}, {0.0f, 0.25f}, {0.25f, 0.0f}, {0.25f, 0.25f}, {0.5f, 0.5f}}};

// The cost of the turn set on `sim`; stops early once its score is past `bound` (a dearer
// turn than the best so far).
CheatTurnCost Cost(const DieSimulation& sim, const NaturalnessMeter& meter,
                   const std::vector<std::vector<ShownPose>>& recorded, std::size_t die, int lo, int hi,
                   const std::vector<char>& untouched, float bound) {
  CheatTurnCost cost;
  const int start = sim.CheatStartFrame(), end = sim.CheatEndFrame();
  auto shown = [&](int f) {
    const ShownPose& pose = recorded[static_cast<std::size_t>(f)][die];
    return glm::quat(pose.rotation * sim.BlendAt(f + 1));
  };
  glm::quat current = shown(lo + 1);
  glm::vec3 before = meter.AngularVelocity(shown(lo), current);
  for (int k = lo + 1; k < hi; ++k) {
    const glm::quat next = shown(k + 1);
    const glm::vec3 after = meter.AngularVelocity(current, next);
    if (untouched[static_cast<std::size_t>(k - 1 - lo)] && untouched[static_cast<std::size_t>(k - lo)]) {
      const float change = glm::degrees(glm::length(after - before));
      cost.worstChange = std::max(cost.worstChange, change);
      cost.worstRatio = std::max(cost.worstRatio, change / std::max(glm::degrees(glm::length(before)), 1.0f));
    }
    // Partly turned frames near a plane: the turned shape reaches farther than the recorded one.
    if (k >= start - 1 && k < end) {
      const ShownPose& pose = recorded[static_cast<std::size_t>(k)][die];
      const float clear = meter.PlaneClearance(pose);
      if (clear < 1.0f) {
        const float turned = meter.PlaneClearance({pose.position, current});
        cost.addedSink = std::max(cost.addedSink, std::max(0.0f, -turned) - std::max(0.0f, -clear));
      }
    }
    current = next;
    before = after;
    if (cost.Score() > bound) break;
  }
  return cost;
}

}  // namespace

float CheatTurnCost::Score() const {
  return std::max({worstChange / kAimChange, worstRatio / kAimRatio, addedSink / kAimSink});
}

bool CheatTurnCost::GivesAway() const {
  return worstChange > kTellStepChange || worstRatio > kTellStepChangeRatio || addedSink > kMostAddedSink;
}

CheatTurnChoice ChooseCheatTurn(DieSimulation& sim, int fromValue, int toValue, const NaturalnessMeter& meter,
                                const std::vector<std::vector<ShownPose>>& recorded, int die,
                                std::vector<char>& scratch) {
  const int frames = static_cast<int>(recorded.size());
  const int lo = std::max(0, sim.CheatStartFrame() - 2);
  const int hi = std::min(frames - 1, sim.CheatEndFrame() + 1);
  CheatTurnChoice best{sim.GetCheatTurn(), {}};
  if (hi - lo < 2) return best;
  meter.UntouchedSteps(recorded, die, lo, hi, scratch);
  const std::size_t d = static_cast<std::size_t>(die);

  // The rotation whose even turn shows least: ideally about the die's own spin axis, which only
  // makes the spin faster or slower.
  float bestScore = 0.0f;
  bool first = true;
  auto consider = [&](const CheatTurn& turn) {
    sim.SetCheatTurn(turn);
    const CheatTurnCost cost = Cost(sim, meter, recorded, d, lo, hi, scratch, first ? 1e30f : bestScore);
    if (first || cost.Score() < bestScore) {
      best = {turn, cost};
      bestScore = cost.Score();
      first = false;
    }
  };
  for (const glm::quat& q : sim.CheatTurns(fromValue, toValue)) {
    consider({q, 0.0f, 0.0f});
    if (std::abs(q.w) < kHalfTurnW) consider({-q, 0.0f, 0.0f});
  }
  // Then the ease only as long as it needs.
  const glm::quat rotation = best.turn.rotation;
  for (std::size_t i = 1; i < kEases.size() && bestScore > 0.5f; ++i) consider({rotation, kEases[i].first, kEases[i].second});
  sim.SetCheatTurn(best.turn);
  return best;
}

}  // namespace tumbo::detail
