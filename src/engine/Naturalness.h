#pragma once
// How natural a shown roll looks, measured on the poses the dice show frame by frame (one frame
// per physics step): the jumps of each die's angular velocity while it flies clear of
// everything, and its changes between steps in which it could not have touched anything (a free
// cube in the air only loses spin to damping; any other change is a tell), and
// how deep the shown dice sink into the floor, the walls, the lid and each other.
//
// The die is the rounded cube of RollingArea.h: the inner cube of half extent
// halfExtent - rounding grown by a sphere of radius rounding. Sinking into a plane is exact; the
// overlap of two dice and the gap between them are taken on their unrounded boxes (a separating
// axis test), which overstates an overlap and understates a gap by at most 0.42 x rounding.

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tumbo {

/// The box the dice are shown in (world units).
struct RollingBounds {
  float xMin = -10.0f;
  float xMax = 10.0f;
  float zMin = -11.0f;
  float zMax = 11.0f;
  float floorY = 0.0f;
  float lidY = 6.0f;
};

struct NaturalnessScene {
  RollingBounds bounds;
  float halfExtent = 0.5f;
  float rounding = 0.04f;
  /// Seconds between frames.
  float step = 0.02f;
};

struct ShownPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// What a die showed over a roll.
struct DieNaturalness {
  /// Largest change of angular velocity between two consecutive steps while clearly airborne
  /// (in the frame between them and the frame after, clear of everything by 0.05 units more
  /// than it and its neighbour moved in the two steps either side), degrees per second; 0 when the die never flew clear for two frames in a row.
  float maxJump = 0.0f;
  /// The die's own spin just before that jump, degrees per second.
  float spinBeforeJump = 0.0f;
  /// Largest airborne jump divided by the spin just before it (spins below 1 degree per second
  /// count as 1).
  float maxJumpRatio = 0.0f;
  /// Deepest the die's shape reached below the floor, past a wall, above the lid.
  float sinkFloor = 0.0f;
  float sinkWalls = 0.0f;
  float sinkLid = 0.0f;
  /// Deepest this die and another shown die passed into each other.
  float maxOverlap = 0.0f;
  /// Airborne frames measured (frames with a jump value).
  int airborneFrames = 0;
  /// Largest change of angular velocity at a frame between two steps in which the die could not
  /// have touched anything (at both ends of each step it stood farther from every plane than it
  /// travelled in the step, and farther from every other die than the two travelled), degrees
  /// per second; 0 when it never had two such steps in a row. A free die's only comes from damping.
  float maxStepChange = 0.0f;
  /// Largest such change divided by the die's own spin in the step before it (spins below 1
  /// degree per second count as 1).
  float maxStepChangeRatio = 0.0f;
  /// Frames with a step change measured.
  int untouchedSteps = 0;
  /// Deepest of the three sinks.
  [[nodiscard]] float MaxSink() const;
};

struct RollNaturalness {
  std::vector<DieNaturalness> dice;
  /// Deepest overlap of two shown dice.
  float maxOverlap = 0.0f;
  [[nodiscard]] float MaxSink() const;
};

/// A spin change between two untouched steps that gives a die away: above this many degrees per
/// second...
inline constexpr float kTellStepChange = 180.0f;
/// ...or above this many times the die's own spin at that moment.
inline constexpr float kTellStepChangeRatio = 1.0f;
/// Whether a die's largest change between untouched steps is a tell.
[[nodiscard]] bool IsTell(const DieNaturalness& die);

class NaturalnessMeter {
 public:
  explicit NaturalnessMeter(const NaturalnessScene& scene) : _scene(scene) {}

  /// `frames[f][d]` is the pose die d shows in frame f; every frame lists the same dice.
  /// `measureFrom`..`measureTo` (inclusive, clamped) limit the frames whose jumps and depths are
  /// taken; `dice`, when not empty, limits the dice whose jumps are taken (depths and overlaps
  /// are taken for all).
  [[nodiscard]] RollNaturalness Measure(const std::vector<std::vector<ShownPose>>& frames, int measureFrom = 0,
                                        int measureTo = 1 << 30, const std::vector<bool>& dice = {}) const;

  /// Angular velocity (world, radians per second) that turns `from` into `to` in one step.
  [[nodiscard]] glm::vec3 AngularVelocity(glm::quat from, glm::quat to) const;
  /// Signed distance of the die's shape from the floor, the walls and the lid, the nearest of
  /// them (negative: sunk in by that much).
  [[nodiscard]] float PlaneClearance(const ShownPose& pose, DieNaturalness* sinks = nullptr) const;
  /// Gap between two dice's boxes along their best separating axis (negative: overlap depth).
  [[nodiscard]] float BoxGap(const ShownPose& a, const ShownPose& b) const;
  /// For each step from frame f to f + 1, `from` <= f < `to`: whether die `die` could not have
  /// touched anything in it (the test of maxStepChange). `out[f - from]`; the frames must exist.
  void UntouchedSteps(const std::vector<std::vector<ShownPose>>& frames, int die, int from, int to,
                      std::vector<char>& out) const;

 private:
  /// The farthest any point of the die's shape moved from `p` to `q`.
  [[nodiscard]] float StepTravel(const ShownPose& p, const ShownPose& q) const;
  /// BoxGap, or the gap between bounding spheres where they are far apart.
  [[nodiscard]] float Gap(const ShownPose& a, const ShownPose& b) const;

  NaturalnessScene _scene;
};

}  // namespace tumbo
