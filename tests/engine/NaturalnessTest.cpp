#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "HandMadeThrow.h"
#include "engine/Naturalness.h"

namespace tumbo {
namespace {

using testing::Throw;

DieNaturalness MeasureOne(const Throw& t) {
  NaturalnessScene scene;
  const RollNaturalness measured = NaturalnessMeter(scene).Measure(t.Frames());
  EXPECT_EQ(measured.dice.size(), 1u);
  return measured.dice.front();
}

TEST(Naturalness, FreeFlightChangesItsSpinOnlyByDamping) {
  const DieNaturalness die = MeasureOne(Throw{});
  EXPECT_GT(die.untouchedSteps, 50) << "most of the flight is clear of the floor and the lid";
  // 10 rad/s losing 0.1 % per step changes by 0.57 degrees per second.
  EXPECT_LT(die.maxStepChange, 1.0f);
  EXPECT_LT(die.maxStepChangeRatio, 0.01f);
  EXPECT_FALSE(IsTell(die));
}

TEST(Naturalness, SpinChangeInMidAirIsCountedAtItsSize) {
  Throw t;
  t.change = glm::vec3(0.0f, 3.0f, 0.0f);
  const DieNaturalness die = MeasureOne(t);
  EXPECT_NEAR(die.maxStepChange, glm::degrees(3.0f), 2.0f);
  EXPECT_GT(die.maxStepChange, kTellStepChange - 10.0f);
  // The same jump right after the throw, while the die is still near the floor, is a bounce.
  t.changeFrame = 1;
  EXPECT_LT(MeasureOne(t).maxStepChange, 1.0f);
}

// A turn at an even rate between the two floor contacts only changes the spin where the die
// touches the floor. About the die's own spin axis it only makes the spin faster: nothing to see.
// About any other axis the added turn itself swings round with the die, a change every step.
TEST(Naturalness, EvenTurnAboutTheSpinAxisCountsAsNone) {
  Throw about;
  about.turnAxis = about.spinAxis;
  const DieNaturalness aligned = MeasureOne(about);
  EXPECT_LT(aligned.maxStepChange, 1.0f);
  EXPECT_FALSE(IsTell(aligned));

  Throw across;
  across.turnAxis = glm::vec3(1.0f, 0.0f, 0.0f);
  const DieNaturalness crossed = MeasureOne(across);
  // 90 degrees over 1.6 s turning with a 10 rad/s spin: about 10 degrees per second per step.
  EXPECT_GT(crossed.maxStepChange, 5.0f);
  EXPECT_LT(crossed.maxStepChange, 15.0f);
}

TEST(Naturalness, ChangeNearAnotherDieIsNotCounted) {
  // Two dice side by side in the same throw, so close that they could touch: a change of either
  // is a possible contact.
  Throw t;
  t.change = glm::vec3(0.0f, 3.0f, 0.0f);
  std::vector<std::vector<ShownPose>> frames = t.Frames();
  for (auto& poses : frames) {
    ShownPose other = poses.front();
    other.position.x += 1.05f;
    poses.push_back(other);
  }
  const RollNaturalness measured = NaturalnessMeter(NaturalnessScene{}).Measure(frames);
  EXPECT_LT(measured.dice[0].maxStepChange, 1.0f);
  EXPECT_GT(measured.dice[0].maxOverlap, 0.0f) << "the spinning boxes pass into each other";
}

}  // namespace
}  // namespace tumbo
