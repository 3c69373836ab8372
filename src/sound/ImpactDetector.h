#pragma once
// Finds the impacts and slides in the motion the dice show, frame by frame, from their poses
// alone: what the picture shows is what is heard, whether the roll was rigged or not.
//
// Each die is the rounded cube of the rolling area. An impact with a plane (floor, wall, lid) is
// a corner that was clear of it in the frame before, was heading into it fast enough to reach it
// within the step, and was stopped or turned back by it; its speed is that corner's speed along
// the plane's normal just before. Two dice meet the same way, on the gap between their boxes. A
// die lying or rocking on the floor (speeds below the threshold) makes no impact; a die whose
// corners touch the floor while moving along it slides.

#include <array>
#include <vector>

#include "engine/Naturalness.h"

namespace tumbo {

enum class ImpactSurface { Floor, Wall, Lid, Die };

struct ImpactEvent {
  /// Slot of the die (0 to kMaxDice - 1).
  int die = 0;
  ImpactSurface surface = ImpactSurface::Floor;
  /// The other die's slot for a Die impact, else -1.
  int otherDie = -1;
  /// Relative speed along the contact normal just before the impact, units per second.
  float speed = 0.0f;
  /// Where the die was (world).
  glm::vec3 position{0.0f};
};

struct ImpactDetectorDesc {
  /// Slower impacts are not heard (resting contacts, micro-bounces).
  float minImpactSpeed = 0.6f;
  /// A corner nearer than this to a plane, or a box gap below it, counts as touching.
  float touch = 0.03f;
  float dieTouch = 0.05f;
};

class ImpactDetector {
 public:
  static constexpr int kMaxDice = 6;

  explicit ImpactDetector(const NaturalnessScene& scene, const ImpactDetectorDesc& desc = {});

  /// Forgets every die's history (a new playback begins, or a die jumped).
  void Reset();
  /// Forgets one die's history.
  void Reset(int die);
  /// The poses shown in one new frame. `shown[d]` says whether die slot d showed a new frame;
  /// `poses[d]` is its pose then. Appends the frame's impacts (one per die and surface at most)
  /// to `events`; `slide[d]` becomes die d's sliding speed along the floor (0 when not sliding).
  void Feed(const std::array<bool, kMaxDice>& shown, const std::array<ShownPose, kMaxDice>& poses,
            std::vector<ImpactEvent>& events, std::array<float, kMaxDice>& slide);

  [[nodiscard]] const ImpactDetectorDesc& Desc() const { return _desc; }

 private:
  static constexpr int kPlanes = 6;  // floor, lid, 4 walls
  struct DieTrack {
    int frames = 0;  // frames seen since the last reset, up to 3
    // Corner clearances of the last two frames, per plane and corner: [0] older, [1] newer.
    std::array<std::array<std::array<float, 8>, kPlanes>, 2> clearance{};
    std::array<std::array<glm::vec3, 8>, 2> corners{};
    ShownPose pose;
  };
  struct PairTrack {
    int frames = 0;
    std::array<float, 2> gap{};
  };

  /// The 8 corners of the inner cube (before rounding) in world space.
  void Corners(const ShownPose& pose, std::array<glm::vec3, 8>& out) const;
  /// Whether a distance series (older, newer, now) is an impact; its approach speed then.
  [[nodiscard]] bool Hit(float older, float newer, float now, float touch, float& speed) const;

  NaturalnessScene _scene;
  NaturalnessMeter _meter;
  ImpactDetectorDesc _desc;
  std::array<DieTrack, kMaxDice> _dice{};
  std::array<std::array<PairTrack, kMaxDice>, kMaxDice> _pairs{};
};

}  // namespace tumbo
