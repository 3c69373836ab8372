#include "engine/Naturalness.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace tumbo {

namespace {

// A frame counts as clear when the die is this far from everything beyond the way it moves near
// that frame: farther than any contact distance of the physics, so no contact acts on it there.
constexpr float kClearance = 0.05f;
// Nearer than this (after the bounding-sphere test) the boxes are tested axis by axis.
constexpr float kNearGap = 1.0f;

}  // namespace

float DieNaturalness::MaxSink() const { return std::max({sinkFloor, sinkWalls, sinkLid}); }

float RollNaturalness::MaxSink() const {
  float sink = 0.0f;
  for (const DieNaturalness& d : dice) sink = std::max({sink, d.sinkFloor, d.sinkWalls, d.sinkLid});
  return sink;
}

bool IsTell(const DieNaturalness& die) {
  return die.maxStepChange > kTellStepChange || die.maxStepChangeRatio > kTellStepChangeRatio;
}

glm::vec3 NaturalnessMeter::AngularVelocity(glm::quat from, glm::quat to) const {
  glm::quat d = to * glm::inverse(from);
  if (d.w < 0.0f) d = -d;
  glm::vec3 v(d.x, d.y, d.z);
  float s = glm::length(v);
  if (s < 1e-9f) return v * (2.0f / _scene.step);
  float angle = 2.0f * std::atan2(s, d.w);
  return v * (angle / (s * _scene.step));
}

float NaturalnessMeter::PlaneClearance(const ShownPose& pose, DieNaturalness* sinks) const {
  const float inner = _scene.halfExtent - _scene.rounding;
  const glm::mat3 m = glm::mat3_cast(pose.rotation);
  // Half extents of the inner cube's bounding box along the world axes.
  glm::vec3 reach(0.0f);
  for (int axis = 0; axis < 3; ++axis)
    for (int row = 0; row < 3; ++row) reach[row] += inner * std::abs(m[axis][row]);
  reach += glm::vec3(_scene.rounding);
  const RollingBounds& b = _scene.bounds;
  const glm::vec3 p = pose.position;
  const float floor = p.y - reach.y - b.floorY;
  const float lid = b.lidY - (p.y + reach.y);
  const float walls = std::min({p.x - reach.x - b.xMin, b.xMax - (p.x + reach.x), p.z - reach.z - b.zMin,
                                b.zMax - (p.z + reach.z)});
  if (sinks) {
    sinks->sinkFloor = std::max(sinks->sinkFloor, -floor);
    sinks->sinkLid = std::max(sinks->sinkLid, -lid);
    sinks->sinkWalls = std::max(sinks->sinkWalls, -walls);
  }
  return std::min({floor, lid, walls});
}

float NaturalnessMeter::BoxGap(const ShownPose& a, const ShownPose& b) const {
  const glm::mat3 ma = glm::mat3_cast(a.rotation);
  const glm::mat3 mb = glm::mat3_cast(b.rotation);
  const glm::vec3 t = b.position - a.position;
  const float h = _scene.halfExtent;
  float best = -std::numeric_limits<float>::max();
  auto test = [&](glm::vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-5f) return;
    axis /= len;
    float ra = 0.0f, rb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      ra += h * std::abs(glm::dot(ma[i], axis));
      rb += h * std::abs(glm::dot(mb[i], axis));
    }
    best = std::max(best, std::abs(glm::dot(t, axis)) - ra - rb);
  };
  for (int i = 0; i < 3; ++i) {
    test(ma[i]);
    test(mb[i]);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) test(glm::cross(ma[i], mb[j]));
  return best;
}

float NaturalnessMeter::StepTravel(const ShownPose& p, const ShownPose& q) const {
  const float turn = glm::length(AngularVelocity(p.rotation, q.rotation)) * _scene.step;
  return glm::length(q.position - p.position) + turn * _scene.halfExtent * std::sqrt(3.0f);
}

float NaturalnessMeter::Gap(const ShownPose& a, const ShownPose& b) const {
  const float gap = glm::length(b.position - a.position) - 2.0f * _scene.halfExtent * std::sqrt(3.0f);
  return gap < kNearGap ? BoxGap(a, b) : gap;
}

void NaturalnessMeter::UntouchedSteps(const std::vector<std::vector<ShownPose>>& frames, int die, int from, int to,
                                      std::vector<char>& out) const {
  out.assign(static_cast<std::size_t>(std::max(0, to - from)), 0);
  const std::size_t d = static_cast<std::size_t>(die);
  for (int f = from; f < to; ++f) {
    const std::vector<ShownPose>& here = frames[static_cast<std::size_t>(f)];
    const std::vector<ShownPose>& next = frames[static_cast<std::size_t>(f + 1)];
    const float own = StepTravel(here[d], next[d]);
    bool untouched = PlaneClearance(here[d]) > own && PlaneClearance(next[d]) > own;
    for (std::size_t b = 0; untouched && b < here.size(); ++b) {
      if (b == d) continue;
      const float both = own + StepTravel(here[b], next[b]);
      untouched = Gap(here[d], here[b]) > both && Gap(next[d], next[b]) > both;
    }
    out[static_cast<std::size_t>(f - from)] = untouched ? 1 : 0;
  }
}

RollNaturalness NaturalnessMeter::Measure(const std::vector<std::vector<ShownPose>>& frames, int measureFrom,
                                          int measureTo, const std::vector<bool>& dice) const {
  RollNaturalness out;
  const int frameCount = static_cast<int>(frames.size());
  if (frameCount == 0) return out;
  const int n = static_cast<int>(frames.front().size());
  out.dice.resize(static_cast<std::size_t>(n));
  const int first = std::max(0, measureFrom);
  const int last = std::min(frameCount - 1, measureTo);
  if (first > last) return out;

  // The spin of every die in every step the measures need (step f goes from frame f to f + 1)
  // and the farthest its shape moved in it.
  const int lo = std::max(0, first - 1);
  const int hi = std::min(frameCount - 1, last + 1);
  const int base = std::max(0, lo - 2);
  const int steps = hi - base + 2;
  std::vector<glm::vec3> spins(static_cast<std::size_t>(steps * n), glm::vec3(0.0f));
  std::vector<float> moved(static_cast<std::size_t>(steps * n), 0.0f);
  auto cell = [&](int f, int d) { return static_cast<std::size_t>((f - base) * n + d); };
  const float reach = _scene.halfExtent * std::sqrt(3.0f);
  for (int f = base; f <= hi + 1 && f + 1 < frameCount; ++f)
    for (int d = 0; d < n; ++d) {
      const ShownPose& p = frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(d)];
      const ShownPose& q = frames[static_cast<std::size_t>(f + 1)][static_cast<std::size_t>(d)];
      spins[cell(f, d)] = AngularVelocity(p.rotation, q.rotation);
      moved[cell(f, d)] = glm::length(q.position - p.position) + glm::length(spins[cell(f, d)]) * _scene.step * reach;
    }
  auto stepTravel = [&](int f, int d) { return f < base || f > hi + 1 ? 0.0f : moved[cell(f, d)]; };
  // Clearance of every die in every frame the jumps need (one frame either side), from the planes
  // and from each other die, as it stands and less the way it and its neighbour may move around
  // that frame (the most its shape moved in any of the two steps before and after: a
  // sub-stepped step can hold a bounce that the frames do not show). A frame clear by
  // kClearance had no contact near it.
  const int pairs = n * (n - 1) / 2;
  const std::size_t cells = static_cast<std::size_t>((hi - lo + 1) * n);
  std::vector<float> clearance(cells), travel(cells), plane(cells);
  std::vector<float> gaps(static_cast<std::size_t>((hi - lo + 1) * pairs));
  auto at = [&](std::vector<float>& v, int f, int d) -> float& { return v[static_cast<std::size_t>((f - lo) * n + d)]; };
  auto pairOf = [n](int a, int b) { return a < b ? a * n - a * (a + 1) / 2 + (b - a - 1) : b * n - b * (b + 1) / 2 + (a - b - 1); };
  auto gapAt = [&](int f, int pair) -> float& { return gaps[static_cast<std::size_t>((f - lo) * pairs + pair)]; };
  for (int f = lo; f <= hi; ++f)
    for (int d = 0; d < n; ++d)
      at(travel, f, d) = std::max({stepTravel(f - 2, d), stepTravel(f - 1, d), stepTravel(f, d), stepTravel(f + 1, d)});
  for (int f = lo; f <= hi; ++f) {
    const std::vector<ShownPose>& poses = frames[static_cast<std::size_t>(f)];
    const bool counted = f >= first && f <= last;
    for (int d = 0; d < n; ++d) {
      at(plane, f, d) =
          PlaneClearance(poses[static_cast<std::size_t>(d)], counted ? &out.dice[static_cast<std::size_t>(d)] : nullptr);
      at(clearance, f, d) = at(plane, f, d) - at(travel, f, d);
    }
    for (int a = 0, pair = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b, ++pair) {
        const float gap = Gap(poses[static_cast<std::size_t>(a)], poses[static_cast<std::size_t>(b)]);
        gapAt(f, pair) = gap;
        if (counted) {
          out.maxOverlap = std::max(out.maxOverlap, -gap);
          out.dice[static_cast<std::size_t>(a)].maxOverlap = std::max(out.dice[static_cast<std::size_t>(a)].maxOverlap, -gap);
          out.dice[static_cast<std::size_t>(b)].maxOverlap = std::max(out.dice[static_cast<std::size_t>(b)].maxOverlap, -gap);
        }
        const float clear = gap - at(travel, f, a) - at(travel, f, b);
        at(clearance, f, a) = std::min(at(clearance, f, a), clear);
        at(clearance, f, b) = std::min(at(clearance, f, b), clear);
      }
  }
  // A step from frame f to f + 1 in which the die could not have touched anything: at both ends
  // it is farther from each plane than it travels in the step, and farther from each other die
  // than the two travel together (the physics cuts a step where an impact falls, so a contact
  // can act anywhere inside it).
  auto untouched = [&](int f, int d) {
    if (f < lo || f + 1 > hi) return false;
    const float own = stepTravel(f, d);
    for (int g = f; g <= f + 1; ++g) {
      if (at(plane, g, d) <= own) return false;
      for (int b = 0; b < n; ++b)
        if (b != d && gapAt(g, pairOf(d, b)) <= own + stepTravel(f, b)) return false;
    }
    return true;
  };
  auto clear = [&](int f, int d) { return f >= lo && f <= hi && at(clearance, f, d) >= kClearance; };

  for (int d = 0; d < n; ++d) {
    if (!dice.empty() && !dice[static_cast<std::size_t>(d)]) continue;
    DieNaturalness& die = out.dice[static_cast<std::size_t>(d)];
    for (int k = std::max(1, first); k <= last && k + 1 < frameCount; ++k) {
      // The spins of the steps into and out of frame k; only a contact on the way can change a
      // free cube's spin between them.
      if (!clear(k, d) || !clear(k + 1, d)) continue;
      const glm::vec3 before = spins[cell(k - 1, d)];
      const glm::vec3 after = spins[cell(k, d)];
      const float jump = glm::degrees(glm::length(after - before));
      const float spin = glm::degrees(glm::length(before));
      ++die.airborneFrames;
      if (jump > die.maxJump) {
        die.maxJump = jump;
        die.spinBeforeJump = spin;
      }
      die.maxJumpRatio = std::max(die.maxJumpRatio, jump / std::max(spin, 1.0f));
    }
    for (int k = std::max(1, first); k <= last && k + 1 < frameCount; ++k) {
      // The spin change between the steps into and out of frame k, where neither step could
      // have touched anything.
      if (!untouched(k - 1, d) || !untouched(k, d)) continue;
      const glm::vec3 before = spins[cell(k - 1, d)];
      const glm::vec3 after = spins[cell(k, d)];
      const float change = glm::degrees(glm::length(after - before));
      const float spin = glm::degrees(glm::length(before));
      ++die.untouchedSteps;
      if (change > die.maxStepChange) die.maxStepChange = change;
      die.maxStepChangeRatio = std::max(die.maxStepChangeRatio, change / std::max(spin, 1.0f));
    }
  }
  return out;
}

}  // namespace tumbo
