/*
 * Finds impacts and sliding from the poses of the dice as shown, frame by frame. Each Feed
 * measures how far the corners of every shown die are from the six planes of the box, and how far
 * apart each pair of shown dice is, then compares this with the two frames stored before. Hit
 * decides whether a closing distance was stopped. The first frames after a Reset only fill the
 * history, so an impact can be reported from the third frame on.
 */
#include "sound/ImpactDetector.h"

#include <algorithm>
#include <cmath>

namespace tumbo {
namespace {

struct Plane {
  glm::vec3 normal;  // into the box
  float offset;      // dot(normal, p) - offset is the distance inside
  ImpactSurface surface;
};

// Feed depends on this order: index 0 is the floor, 1 the lid, 2 to 5 the walls. Upper limits are
// negated along with their normals so that distances inside stay positive: with lidY 5, a point at
// y 4 gives -4 - (-5) = 1.
std::array<Plane, 6> Planes(const RollingBounds& b) {
  return {{{{0, 1, 0}, b.floorY, ImpactSurface::Floor},
           {{0, -1, 0}, -b.lidY, ImpactSurface::Lid},
           {{1, 0, 0}, b.xMin, ImpactSurface::Wall},
           {{-1, 0, 0}, -b.xMax, ImpactSurface::Wall},
           {{0, 0, 1}, b.zMin, ImpactSurface::Wall},
           {{0, 0, -1}, -b.zMax, ImpactSurface::Wall}}};
}

}  // namespace

ImpactDetector::ImpactDetector(const NaturalnessScene& scene, const ImpactDetectorDesc& desc)
    : _scene(scene), _meter(scene), _desc(desc) {}

void ImpactDetector::Reset() {
  for (int d = 0; d < kMaxDice; ++d) Reset(d);
}

// Clearing the frame counts is enough, since Feed reads stored distances only when they are high
// enough. The pair history goes in both index orders, because the die may be either the lower or
// the higher of a pair.
void ImpactDetector::Reset(int die) {
  _dice[static_cast<std::size_t>(die)].frames = 0;
  for (int o = 0; o < kMaxDice; ++o) {
    _pairs[static_cast<std::size_t>(die)][static_cast<std::size_t>(o)].frames = 0;
    _pairs[static_cast<std::size_t>(o)][static_cast<std::size_t>(die)].frames = 0;
  }
}

// Gives the centres of the rounded corners, not their tips, which is why Feed takes the rounding
// off the distance once more. Bits 0, 1 and 2 of the index pick the sign of x, y and z.
void ImpactDetector::Corners(const ShownPose& pose, std::array<glm::vec3, 8>& out) const {
  const float h = _scene.halfExtent - _scene.rounding;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
    out[static_cast<std::size_t>(i)] = pose.position + pose.rotation * local;
  }
}

// Tests three successive distances for a stopped approach. With a step of 0.01, touch 0.015, older
// 0.05 and newer 0.03, the velocity is -2 and the next distance would be 0.01, within touch. If
// now is 0.025, the speed after is only -0.5, so it is a hit at speed 2; if now is 0.018, it is
// -1.2, still more than half, and no hit.
bool ImpactDetector::Hit(float older, float newer, float now, float touch, float& speed) const {
  const float dt = _scene.step;
  const float velocity = (newer - older) / dt;  // negative: closing in
  if (newer <= touch || velocity >= 0.0f) return false;
  if (newer + velocity * dt > touch) return false;  // would not have arrived within the step
  // Stopped at the surface, or turned back by it (lost at least half its closing speed).
  const float after = (now - newer) / dt;
  if (now > touch && after < velocity * 0.5f) return false;
  speed = -velocity;
  return true;
}

// Call once per _scene.step, as speeds are distances divided by that step. Events are appended and
// the vector is not cleared, while slide is rewritten whole, with 0 for dice that are hidden or
// not sliding. A hidden die keeps its old history, so Reset it before it reappears, or the jump
// would be read as one step of motion.
void ImpactDetector::Feed(const std::array<bool, kMaxDice>& shown, const std::array<ShownPose, kMaxDice>& poses,
                          std::vector<ImpactEvent>& events, std::array<float, kMaxDice>& slide) {
  const std::array<Plane, 6> planes = Planes(_scene.bounds);
  const float r = _scene.rounding;
  slide.fill(0.0f);

  for (int d = 0; d < kMaxDice; ++d) {
    if (!shown[static_cast<std::size_t>(d)]) continue;
    DieTrack& t = _dice[static_cast<std::size_t>(d)];
    const ShownPose& pose = poses[static_cast<std::size_t>(d)];
    std::array<glm::vec3, 8> corners{};
    Corners(pose, corners);
    std::array<std::array<float, 8>, kPlanes> now{};
    for (int p = 0; p < kPlanes; ++p)
      for (int c = 0; c < 8; ++c)
        now[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] =
            glm::dot(planes[static_cast<std::size_t>(p)].normal, corners[static_cast<std::size_t>(c)]) -
            planes[static_cast<std::size_t>(p)].offset - r;

    if (t.frames >= 2) {
      // One impact per surface kind: the fastest corner against any plane of that kind.
      float best[3] = {0.0f, 0.0f, 0.0f};  // floor, lid, walls
      for (int p = 0; p < kPlanes; ++p)
        for (int c = 0; c < 8; ++c) {
          float speed = 0.0f;
          if (Hit(t.clearance[0][static_cast<std::size_t>(p)][static_cast<std::size_t>(c)],
                  t.clearance[1][static_cast<std::size_t>(p)][static_cast<std::size_t>(c)],
                  now[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)], _desc.touch, speed)) {
            // Folds planes 2 to 5 into the single wall slot, so a die that meets two walls at once
            // reports one wall impact.
            float& slot = best[std::min(p, 2)];
            slot = std::max(slot, speed);
          }
        }
      const ImpactSurface kinds[3] = {ImpactSurface::Floor, ImpactSurface::Lid, ImpactSurface::Wall};
      for (int k = 0; k < 3; ++k)
        if (best[k] >= _desc.minImpactSpeed) events.push_back({d, kinds[k], -1, best[k], pose.position});
    }
    if (t.frames >= 1) {
      // Sliding: the corners on the floor in both frames, and how fast they moved along it.
      float sum = 0.0f;
      int touching = 0;
      for (int c = 0; c < 8; ++c) {
        if (now[0][static_cast<std::size_t>(c)] > _desc.touch || t.clearance[1][0][static_cast<std::size_t>(c)] > _desc.touch)
          continue;
        glm::vec3 moved = corners[static_cast<std::size_t>(c)] - t.corners[1][static_cast<std::size_t>(c)];
        moved.y = 0.0f;
        sum += glm::length(moved) / _scene.step;
        ++touching;
      }
      // Averages over the touching corners: with a step of 0.01, two corners that moved 0.02 and
      // 0.04 give speeds 2 and 4, so 3. The check also avoids dividing by zero for a die in the
      // air.
      if (touching > 0) slide[static_cast<std::size_t>(d)] = sum / static_cast<float>(touching);
    }
    // Index 0 holds the older frame and 1 the newer, so the shift must come after both tests above
    // and before the new values are stored.
    t.clearance[0] = t.clearance[1];
    t.clearance[1] = now;
    t.corners[0] = t.corners[1];
    t.corners[1] = corners;
    t.pose = pose;
    // Only the thresholds 1 and 2 are ever tested, so the count can stop at 3 instead of growing
    // without end.
    t.frames = std::min(t.frames + 1, 3);
  }

  for (int a = 0; a < kMaxDice; ++a)
    for (int b = a + 1; b < kMaxDice; ++b) {
      if (!shown[static_cast<std::size_t>(a)] || !shown[static_cast<std::size_t>(b)]) continue;
      PairTrack& p = _pairs[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
      const float gap = _meter.BoxGap(poses[static_cast<std::size_t>(a)], poses[static_cast<std::size_t>(b)]);
      float speed = 0.0f;
      // Each pair is visited once with a below b, so a collision gives one event that names both
      // dice and lies midway between their centres.
      if (p.frames >= 2 && Hit(p.gap[0], p.gap[1], gap, _desc.dieTouch, speed) && speed >= _desc.minImpactSpeed)
        events.push_back({a, ImpactSurface::Die, b, speed,
                          0.5f * (poses[static_cast<std::size_t>(a)].position + poses[static_cast<std::size_t>(b)].position)});
      p.gap[0] = p.gap[1];
      p.gap[1] = gap;
      p.frames = std::min(p.frames + 1, 3);
    }
}

}  // namespace tumbo
