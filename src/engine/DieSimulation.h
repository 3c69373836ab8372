#pragma once
// The recording of one die for one roll, and its cheat: a face-changing rotation blended into the
// played frames over a collision-free window, so the die lands on another face.
//
// One is made per die per roll and never reused. It owns the frames still queued; a frame handed
// out by GetNextFrame belongs to the player, which recycles it.

#include <array>
#include <cstdint>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/detail/RingQueue.h"

namespace tumbo {

class DieSnapshot;
class FrameWindow;

/// How a cheat turns the die over its window: which of the turns that end on the target face
/// (any whole multiple of 90 degrees about the target face's own axis may follow the first), the
/// way round (the quaternion's own angle and axis, so a half turn can go either way), and the
/// share of the window spent speeding up and slowing down (0 to 1 together); in between the die
/// turns at an even rate.
struct CheatTurn {
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float easeIn = 0.5f;
  float easeOut = 0.5f;
};

class DieSimulation {
 public:
  /// Frames reserved up front: a whole pre-simulation fits without the queue growing.
  static constexpr std::size_t kReservedFrames = 2048;

  DieSimulation();
  /// Returns frames still queued to their pool.
  ~DieSimulation();
  DieSimulation(const DieSimulation&) = delete;
  DieSimulation& operator=(const DieSimulation&) = delete;

  /// Appends a frame at the end of the queue; the recording owns it from now on.
  void AddSnapShot(DieSnapshot* snapshot);
  /// Fixes the cheat: turned by it, a die resting with `fromValue` up rests with `toValue` up.
  /// Both are face values 1..6 (others throw std::out_of_range). The window's two numbers are
  /// copied, so the window may go back to its pool at once.
  void SetCheat(int fromValue, int toValue, const FrameWindow& frameWindow);
  /// Replaces the turn of the cheat set last (the face-changing rotation SetCheat chose, eased
  /// in over half the window and out over the other half). The rotation must carry face
  /// `toValue`'s normal onto face `fromValue`'s, as every one of CheatTurns does.
  void SetCheatTurn(const CheatTurn& turn);
  /// The four rotations that turn a die resting with `fromValue` up to rest with `toValue` up,
  /// SetCheat's first, each as the quaternion of its shorter way round.
  [[nodiscard]] std::array<glm::quat, 4> CheatTurns(int fromValue, int toValue) const;
  [[nodiscard]] const CheatTurn& GetCheatTurn() const { return _turn; }
  [[nodiscard]] bool HasNextFrame() const { return !_loadedSnapShots.Empty(); }
  /// Takes the oldest frame and turns it by the cheat blend of its count. Only after
  /// HasNextFrame answered true.
  DieSnapshot* GetNextFrame();
  /// The turn the frame handed out with `count` gets (counts from 1): identity up to the window's
  /// start, the whole cheat rotation from its end on, in between the part of the turn its rate
  /// profile has reached.
  [[nodiscard]] glm::quat BlendAt(std::int32_t count) const;
  /// Identity when no cheat was set.
  [[nodiscard]] glm::quat GetCheatRotation() const { return _cheatRotation; }
  /// Share of the turn done at `t` (0 to 1) through the window.
  [[nodiscard]] float CheatProgress(float t) const;
  /// Returns every queued frame to the pool and empties the queue.
  void RecycleAll();

  /// The rotation that carries face `value`'s outward normal onto face 4's (+y).
  [[nodiscard]] glm::quat MapRotation(int value) const;
  [[nodiscard]] bool CheatSet() const { return _cheatSet; }
  [[nodiscard]] std::int32_t CheatStartFrame() const { return _cheatStartFrame; }
  [[nodiscard]] std::int32_t CheatEndFrame() const { return _cheatEndFrame; }
  [[nodiscard]] std::size_t QueuedFrames() const { return _loadedSnapShots.Size(); }
  [[nodiscard]] const DieSnapshot& QueuedFrame(std::size_t i) const { return *_loadedSnapShots.At(i); }
  [[nodiscard]] std::int32_t SimulatedFramesCount() const { return _simulatedFramesCount; }

  /// The physical die (or its twin) still has to be turned by the cheat rotation.
  bool hasCheatToBeConsumed = false;

 private:
  detail::RingQueue<DieSnapshot*> _loadedSnapShots;
  /// Face value -> rotation, in the order 6, 5, 4, 3, 2, 1.
  std::array<std::pair<int, glm::quat>, 6> _resultRotationMap;
  std::int32_t _cheatStartFrame = 0;
  std::int32_t _cheatEndFrame = 0;
  glm::quat _cheatRotation{1.0f, 0.0f, 0.0f, 0.0f};
  CheatTurn _turn;
  /// The turn's own angle (up to a whole turn) and axis: a half turn goes the way its sign says.
  float _turnAngle = 0.0f;
  glm::vec3 _turnAxis{0.0f, 1.0f, 0.0f};
  int _cheatFrom = 4;
  int _cheatTo = 4;
  bool _cheatSet = false;
  std::int32_t _simulatedFramesCount = 0;
};

}  // namespace tumbo
