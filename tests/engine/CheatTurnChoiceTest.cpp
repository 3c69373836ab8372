#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "HandMadeThrow.h"
#include "engine/DieSimulation.h"
#include "engine/FrameWindow.h"
#include "engine/detail/CheatTurnChoice.h"

namespace tumbo {
namespace {

using testing::Throw;

bool SameRotation(glm::quat a, glm::quat b) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-5f; }

// A die resting on 4 must show 3: any half turn about a level axis of the die will do. Spinning
// about its own x axis, the half turn about x only makes the spin faster, and the jumps of the
// even rate fall on the two floor contacts: nothing to see, no ease needed.
TEST(CheatTurnChoice, TurnsAboutTheDiesOwnSpinAxis) {
  Throw t;
  t.spinAxis = glm::vec3(1.0f, 0.0f, 0.0f);
  const std::vector<std::vector<ShownPose>> frames = t.Frames();
  DieSimulation sim;
  FrameWindow window;
  sim.SetCheat(4, 3, *window.Set(1, t.FrameCount() - 2));
  const NaturalnessMeter meter{NaturalnessScene{}};
  std::vector<char> scratch;
  const detail::CheatTurnChoice choice = detail::ChooseCheatTurn(sim, 4, 3, meter, frames, 0, scratch);

  const glm::quat aboutX = glm::angleAxis(glm::pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(SameRotation(choice.turn.rotation, aboutX));
  EXPECT_TRUE(SameRotation(sim.GetCheatRotation(), aboutX)) << "the choice is set on the recording";
  EXPECT_LT(choice.cost.worstChange, 1.0f);
  EXPECT_EQ(choice.turn.easeIn, 0.0f);
  EXPECT_EQ(choice.turn.easeOut, 0.0f);
  EXPECT_LT(choice.cost.Score(), 0.1f);

  // The half turn about z, at right angles to the spin, swings round with it every step.
  sim.SetCheatTurn({sim.CheatTurns(4, 3)[0], 0.0f, 0.0f});
  std::vector<std::vector<ShownPose>> shown = frames;
  for (std::size_t f = 0; f < shown.size(); ++f) shown[f][0].rotation = frames[f][0].rotation * sim.BlendAt(static_cast<int>(f) + 1);
  EXPECT_GT(meter.Measure(shown).dice[0].maxStepChange, 10.0f);
}

// A window of a few frames high in the air asks for a fast turn whose jumps cannot hide at a
// contact: too dear to show, whichever of the four and however eased.
TEST(CheatTurnChoice, ShortWindowInMidAirGivesTheDieAway) {
  Throw t;
  const std::vector<std::vector<ShownPose>> frames = t.Frames();
  DieSimulation sim;
  FrameWindow window;
  sim.SetCheat(2, 5, *window.Set(38, 42));
  std::vector<char> scratch;
  const detail::CheatTurnChoice choice =
      detail::ChooseCheatTurn(sim, 2, 5, NaturalnessMeter{NaturalnessScene{}}, frames, 0, scratch);
  EXPECT_TRUE(choice.cost.GivesAway());
  EXPECT_GT(choice.cost.Score(), 1.0f);
}

}  // namespace
}  // namespace tumbo
