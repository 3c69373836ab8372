/*
 * Queues the recorded poses of a die and plays them back in order, turned so that the die ends on
 * another face. SetCheat picks a turn from the face map and hands it to SetCheatTurn, which checks
 * it and splits it into angle and axis; a later SetCheatTurn may replace it. For each frame
 * GetNextFrame hands out, BlendAt scales that angle by CheatProgress. Without a cheat the poses
 * come out as recorded.
 */
#include "engine/DieSimulation.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"
#include "engine/SimulationPooler.h"
#include "engine/detail/QuatMath.h"
#include "platform/host/Assert.h"

namespace tumbo {

namespace {
const float kS = std::sqrt(0.5f);
}

DieSimulation::DieSimulation()
    : _loadedSnapShots(kReservedFrames),
      _resultRotationMap{{{6, detail::Quat(0, 0, -kS, kS)},
                          {5, detail::Quat(kS, 0, 0, kS)},
                          {4, detail::Quat(0, 0, 0, 1)},
                          {3, detail::Quat(0, 0, 1, 0)},
                          {2, detail::Quat(-kS, 0, 0, kS)},
                          {1, detail::Quat(0, 0, kS, kS)}}} {}

DieSimulation::~DieSimulation() {
  // The queue owns its frames, so when there is no pool to take them back they are deleted
  // instead.
  if (SimulationPooler::HasPool<DieSnapshot>()) {
    RecycleAll();
  } else {
    while (!_loadedSnapShots.Empty()) delete _loadedSnapShots.Pop();
  }
}

void DieSimulation::AddSnapShot(DieSnapshot* snapshot) { _loadedSnapShots.Push(snapshot); }

glm::quat DieSimulation::MapRotation(int value) const {
  for (const auto& [face, rotation] : _resultRotationMap)
    if (face == value) return rotation;
  throw std::out_of_range("no face rotation for value " + std::to_string(value) + " (faces are 1 to 6)");
}

std::array<glm::quat, 4> DieSimulation::CheatTurns(int fromValue, int toValue) const {
  // After the die rests with `toValue` up it may be turned by any quarter turns about world up
  // and still show it; in the die's frame that is about `toValue`'s axis, right after the cheat.
  const glm::quat from = glm::inverse(MapRotation(fromValue));
  const glm::quat to = MapRotation(toValue);
  std::array<glm::quat, 4> turns;
  for (int k = 0; k < 4; ++k) {
    const glm::quat yaw = k == 0 ? glm::quat(1, 0, 0, 0)
                                 : glm::angleAxis(glm::half_pi<float>() * static_cast<float>(k), glm::vec3(0, 1, 0));
    // Read from the right: `to` brings the target normal to +y, `yaw` leaves it there, and `from`
    // carries it on to the resting face's normal.
    glm::quat q = glm::normalize(from * yaw * to);
    // q and -q are the same orientation, but only a w of 0 or more keeps the angle within a half
    // turn.
    turns[static_cast<std::size_t>(k)] = q.w < 0.0f ? -q : q;
  }
  return turns;
}

void DieSimulation::SetCheat(int fromValue, int toValue, const FrameWindow& frameWindow) {
  // Comes first so that a bad face value throws before any cheat field has changed.
  const glm::quat rotation = CheatTurns(fromValue, toValue)[0];
  hasCheatToBeConsumed = true;
  _cheatSet = true;
  _cheatFrom = fromValue;
  _cheatTo = toValue;
  _cheatStartFrame = frameWindow.startFrame;
  _cheatEndFrame = frameWindow.endFrame;
  SetCheatTurn(CheatTurn{rotation});
}

void DieSimulation::SetCheatTurn(const CheatTurn& turn) {
  TUMBO_ASSERT(_cheatSet, "SetCheatTurn needs a cheat: call SetCheat first");
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 fromNormal = glm::inverse(MapRotation(_cheatFrom)) * up;
  const glm::vec3 toNormal = glm::inverse(MapRotation(_cheatTo)) * up;
  TUMBO_ASSERT(glm::dot(turn.rotation * toNormal, fromNormal) > 0.999f,
               "a cheat turn must carry the target face's normal onto the face the die rests on (see CheatTurns)");
  TUMBO_ASSERT(turn.easeIn >= 0.0f && turn.easeOut >= 0.0f && turn.easeIn + turn.easeOut <= 1.0f,
               "a cheat turn's ease-in and ease-out are shares of the window, 1 at most together");
  _turn = turn;
  _cheatRotation = turn.rotation;
  const glm::vec3 v(turn.rotation.x, turn.rotation.y, turn.rotation.z);
  const float s = glm::length(v);
  // A negative w gives an angle past 180 degrees: s 0.707 with w -0.707 makes 270, the long way
  // round.
  _turnAngle = s < 1e-7f ? 0.0f : 2.0f * std::atan2(s, turn.rotation.w);
  _turnAxis = s < 1e-7f ? glm::vec3(0, 1, 0) : v / s;
}

float DieSimulation::CheatProgress(float t) const {
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // The rate grows evenly over the ease-in, stays even, and falls evenly over the ease-out.
  const float in = _turn.easeIn, out = _turn.easeOut;
  // Chosen so the three parts add up to 1: shares of 0.5 and 0.5 give rate 2, and t of 0.25, 0.5
  // and 0.75 yield 0.125, 0.5 and 0.875.
  const float rate = 1.0f / (1.0f - 0.5f * (in + out));
  // An ease-in of 0 never gets here, as t is above 0, so nothing is divided by zero.
  if (t < in) return rate * t * t / (2.0f * in);
  if (t <= 1.0f - out) return rate * (t - 0.5f * in);
  return 1.0f - rate * (1.0f - t) * (1.0f - t) / (2.0f * out);
}

glm::quat DieSimulation::BlendAt(std::int32_t count) const {
  if (!_cheatSet) return glm::quat(1, 0, 0, 0);
  float t;
  // A one-frame window would divide by zero below, so the turn is a jump: with start 10, count 10
  // gets none of it and count 11 all.
  if (_cheatStartFrame == _cheatEndFrame) {
    t = count <= _cheatStartFrame ? 0.0f : 1.0f;
  } else {
    t = static_cast<float>(count - _cheatStartFrame) / static_cast<float>(_cheatEndFrame - _cheatStartFrame);
  }
  if (!(t > 0.0f)) return glm::quat(1, 0, 0, 0);
  // Past the window the whole rotation applies, exactly as the physical die is turned by it.
  if (t >= 1.0f) return _cheatRotation;
  return glm::angleAxis(_turnAngle * CheatProgress(t), _turnAxis);
}

DieSnapshot* DieSimulation::GetNextFrame() {
  ++_simulatedFramesCount;
  DieSnapshot* frame = _loadedSnapShots.Pop();
  if (!_cheatSet) return frame;
  const glm::quat blend = BlendAt(_simulatedFramesCount);
  // Multiplying on the right turns the die within its own frame, beneath the recorded motion.
  if (blend != glm::quat(1, 0, 0, 0)) frame->rotation = frame->rotation * blend;
  return frame;
}

void DieSimulation::RecycleAll() {
  while (!_loadedSnapShots.Empty()) _loadedSnapShots.Pop()->Recycle();
}

}  // namespace tumbo
