#include "engine/DieSimulation.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"
#include "engine/SimulationPooler.h"
#include "engine/detail/QuatMath.h"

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

void DieSimulation::SetCheat(int fromValue, int toValue, const FrameWindow& frameWindow) {
  glm::quat rotation = glm::inverse(MapRotation(fromValue)) * MapRotation(toValue);
  hasCheatToBeConsumed = true;
  _cheatSet = true;
  _cheatRotation = rotation;
  _cheatStartFrame = frameWindow.startFrame;
  _cheatEndFrame = frameWindow.endFrame;
}

glm::quat DieSimulation::BlendAt(std::int32_t count) const {
  if (!_cheatSet) return glm::quat(1, 0, 0, 0);
  float t;
  if (_cheatStartFrame == _cheatEndFrame) {
    t = count <= _cheatStartFrame ? 0.0f : 1.0f;
  } else {
    t = static_cast<float>(count - _cheatStartFrame) / static_cast<float>(_cheatEndFrame - _cheatStartFrame);
  }
  if (!(t > 0.0f)) return glm::quat(1, 0, 0, 0);
  // Past the window the whole rotation applies, exactly as the physical die is turned by it.
  if (t >= 1.0f) return _cheatRotation;
  // The turn speeds up evenly to the middle of the window and slows down evenly to its end, about
  // the cheat's own axis along the shorter arc: the die's spin changes as little as the window
  // allows, and not at all where the window opens and closes (a bounce).
  const float eased = t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
  return detail::Slerp(glm::quat(1, 0, 0, 0), _cheatRotation, eased);
}

DieSnapshot* DieSimulation::GetNextFrame() {
  ++_simulatedFramesCount;
  DieSnapshot* frame = _loadedSnapShots.Pop();
  if (!_cheatSet) return frame;
  const glm::quat blend = BlendAt(_simulatedFramesCount);
  if (blend != glm::quat(1, 0, 0, 0)) frame->rotation = frame->rotation * blend;
  return frame;
}

void DieSimulation::RecycleAll() {
  while (!_loadedSnapShots.Empty()) _loadedSnapShots.Pop()->Recycle();
}

}  // namespace tumbo
