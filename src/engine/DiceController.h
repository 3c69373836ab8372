#pragma once
// The dice table (object "DiceController"): owns the six dice, keeps which are in play, lays them
// out, reports the total of their faces, runs the rigged roll and tells its listeners when the
// dice count changes and when a roll starts and ends.
//
// Invariants: the dice in play plus the dice out of play are the first k of the six (the rest
// are hidden); every die in play or out of play is shown; the dice count is the number in play.
// Between rolls the roll's three working maps are empty. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Naturalness.h"
#include "engine/detail/DieMap.h"
#include "platform/host/Event.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"

namespace tumbo {

class BaseRule;
class DieSimulation;
class FrameWindow;
class PhysicsDie;
class RuleController;
namespace detail {
struct CheatTurnCost;
}

/// What one roll did, for the roll command, tests and benchmarks. Lists are in the order of the
/// dice in play.
struct RollReport {
  struct RiggedDie {
    /// Index in the dice in play.
    int die = 0;
    int from = 0;
    int to = 0;
    std::int32_t windowStart = 0;
    std::int32_t windowEnd = 0;
    /// Angle of the face-changing rotation.
    float angleDegrees = 0.0f;
  };
  /// Faces the dice rested on after the pre-simulation (the shown attempt).
  std::vector<int> natural;
  /// Faces the rigging aims at (natural where a die keeps its face).
  std::vector<int> planned;
  std::vector<RiggedDie> rigged;
  /// Frames recorded per die in the shown attempt.
  int steps = 0;
  /// Silent re-throws before the shown attempt.
  int rethrows = 0;
  /// Of those, the re-throws taken because the turns would have shown.
  int rethrowsForTheEye = 0;
  /// A rule was given and the shown roll is rigged for it.
  bool rigApplied = false;
  /// Wall time of the hand-stepped physics and recording, all attempts, microseconds.
  double presimMicros = 0.0;
  /// Wall time of the whole Roll call, microseconds (the pre-simulation included).
  double rollMicros = 0.0;
};

class DiceController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "DiceController";
  /// Spacing of neighbouring dice along z in the layouts.
  static constexpr float DiceDistance = 2.0f;
  static constexpr int kMaxDice = 6;
  /// Pool sizes registered when the table is created.
  static constexpr std::size_t kSnapshotPoolSize = 2500;
  static constexpr std::size_t kWindowPoolSize = 100;
  /// The pre-simulation's longest run, in physics steps.
  static constexpr int kMaxPreSimulationSteps = 2000;
  /// Silent re-throws a roll may take when its attempt cannot be shown as asked (no
  /// collision-free window for a die that must change, dice still moving at the step limit).
  static constexpr int kMaxRethrows = 8;
  /// Of those, the re-throws a rigged roll may take because its turns would show (turns that
  /// would give a die away are thrown again as long as the whole budget lasts).
  static constexpr int kMaxNaturalnessRethrows = 3;
  /// Deepest a turned die may pass into another shown die, or into the box, around its blend
  /// (free dice reach about 0.035 by themselves).
  static constexpr float kMostShownDepth = 0.05f;
  /// The largest spin change a turned die may show between untouched steps, degrees per second.
  static constexpr float kMostShownStepChange = 40.0f;

  using OnRollEnded = Event<>::Handler;
  using OnRollStarted = Event<>::Handler;
  using OnDiceCountChanged = Event<int>::Handler;

  /// Template of a physical die; set by the scene before the table is created.
  Template dieTemplate;

  /// Raised when the last rolling die has stopped.
  Event<> OnRollEndedListener;
  /// Raised when a roll begins.
  Event<> OnRollStartedListener;
  /// Raised with the number of dice in play.
  Event<int> OnDiceCountChangedListener;
  /// Raised when the dice in play have been put back at their layout places (after any change of
  /// the dice on the table but a die taken out of play or back in): the faces of the last roll
  /// are no longer the ones shown.
  Event<> OnDiceLaidOutListener;

  [[nodiscard]] int GetAmountOfDice() const { return static_cast<int>(_activeDice.size()); }
  /// Sum of the face values of the dice in play.
  [[nodiscard]] int GetScore() const;
  void AddDie();
  void RemoveDie();
  /// Exactly n dice (1 to 6) in play.
  void SetAmountOfDice(int n);
  void ActivateAllDice();
  void Reset();
  /// Takes a die out of play or back in; the dice are not laid out again.
  void ToggleDisableDie(PhysicsDie& die);
  void EnableAllDice();
  /// Puts the dice in play at their layout places.
  void ReorderDice();
  /// Ends every running playback at once.
  void StopRolling();
  /// Handler subscribed to each rolling die's roll-ended event.
  void OnDieStoppedRolling(PhysicsDie& die);
  /// Throws every die in play and pre-simulates the whole throw; with a rule, rigs the recording
  /// so the dice come to rest satisfying it. No roll may be in progress. A rule that cannot be met
  /// by the dice in play (see RuleFitsDice) is logged and ignored.
  void Roll(const BaseRule* baseRule);

  ListenerId AddOnRollEnded(OnRollEnded h) { return OnRollEndedListener.Add(std::move(h)); }
  void RemoveOnRollEnded(ListenerId id) { OnRollEndedListener.Remove(id); }
  ListenerId AddOnRollStarted(OnRollStarted h) { return OnRollStartedListener.Add(std::move(h)); }
  void RemoveOnRollStarted(ListenerId id) { OnRollStartedListener.Remove(id); }
  ListenerId AddOnDiceCountChanged(OnDiceCountChanged h) { return OnDiceCountChangedListener.Add(std::move(h)); }
  void RemoveOnDiceCountChanged(ListenerId id) { OnDiceCountChangedListener.Remove(id); }

  /// All six dice in creation order.
  [[nodiscard]] const std::vector<PhysicsDie*>& Dice() const { return _dice; }
  [[nodiscard]] const std::vector<PhysicsDie*>& ActiveDice() const { return _activeDice; }
  [[nodiscard]] const std::vector<PhysicsDie*>& DisabledDice() const { return _disabledDice; }
  [[nodiscard]] const std::vector<PhysicsDie*>& RollingDice() const { return _rollingDice; }
  [[nodiscard]] bool IsRolling() const { return !_rollingDice.empty(); }
  [[nodiscard]] glm::vec3 SpawnPosition() const { return _spawnPosition; }
  /// Offset of die i of a layout of `count` dice from the spawn point.
  [[nodiscard]] glm::vec3 LayoutOffset(int count, int i) const;
  /// Every laid-out die's rotation: -90 degrees about z, then 90 about y.
  [[nodiscard]] static glm::quat LayoutRotation();
  /// The three working maps of the roll are empty (true between rolls).
  [[nodiscard]] bool WorkingMapsEmpty() const;
  /// What the last roll did.
  [[nodiscard]] const RollReport& LastRoll() const { return _lastRoll; }
  /// Reseeds the table's own generator (the rigging choices); the roll command's --seed.
  void SeedRandom(std::uint64_t seed) { _random.Seed(seed); }
  /// Called after every recorded pre-simulation step with its frame number (benchmarks count
  /// allocations with it). Empty by default.
  void SetPreSimulationObserver(std::function<void(int frame)> observer) { _preSimObserver = std::move(observer); }

  void OnCreated() override;
  void OnFirstActive() override;
  void OnDestroyed() override;

 private:
  friend class SceneObject;
  DiceController();

  /// The working values of one roll: the dice in play, their start poses and recordings, the
  /// faces they rest on and the targets of the current attempt, and the re-throws so far.
  struct Attempt;
  /// What becomes of an attempt once it is recorded.
  enum class Verdict { Show, ThrowAgain, ThrowAgainForTheEye };
  enum class Look { Free, Shows, GivesAway };
  void ShowDie(PhysicsDie& die, bool shown);
  void RaiseCountChanged();
  // The roll, step by step (DiceControllerRoll.cpp).
  void BeginRoll();
  [[nodiscard]] const BaseRule* RuleForThisRoll(const BaseRule* baseRule, int diceCount) const;
  void ThrowAll(Attempt& attempt);
  void RecordAndChoose(Attempt& attempt, const BaseRule* rule);
  int PreSimulate(const std::vector<PhysicsDie*>& dice, std::vector<std::shared_ptr<DieSimulation>>& sims,
                  bool& settled);
  [[nodiscard]] Verdict Judge(Attempt& attempt, const BaseRule* rule);
  void ThrowAgain(Attempt& attempt);
  /// Fixes each target's cheat on its die's recording in the die's longest window, turning the
  /// way that shows least; returns the worst of the chosen turns' costs.
  detail::CheatTurnCost FixCheats(Attempt& attempt);
  /// How the frames the twins would show with the cheats fixed look: like a free throw; showing
  /// a turn (a turn dearer than CheatTurnCost aims at, or a turned die's spin changing by more
  /// than kMostShownStepChange between untouched steps); or giving a die away (IsTell, or a
  /// turned die passing into another or sinking into the box by more than kMostShownDepth).
  Look HowTurnsLook(Attempt& attempt);
  void ReportRoll(const Attempt& attempt, bool rigged);
  void HandOverToPlayback(Attempt& attempt);
  void EndRoll(const BaseRule* loggedRule, int diceCount);
  void ReturnWindows();
  /// The die's longest closed collision-free window (the earliest of equally long ones).
  [[nodiscard]] const FrameWindow* LongestWindow(PhysicsDie* die) const;

  RuleController* _ruleController = nullptr;
  glm::vec3 _spawnPosition{0.0f};
  std::vector<PhysicsDie*> _dice;
  std::vector<PhysicsDie*> _activeDice;
  std::vector<PhysicsDie*> _disabledDice;
  std::vector<PhysicsDie*> _rollingDice;
  Rng _random;
  /// Rigging targets: die -> face value.
  detail::DieMap<PhysicsDie, int> _cheatMap;
  /// Closed collision-free windows of each die, in the order they closed.
  detail::DieMap<PhysicsDie, std::vector<FrameWindow*>> _collisionFreeDictionary;
  /// Open collision-free windows: die -> frame at which it began.
  detail::DieMap<PhysicsDie, std::int32_t> _activeCollisionFreeDictionary;
  std::map<int, std::function<glm::vec3(int)>> _positions;

  /// Roll-ended subscriptions of the rolling dice.
  detail::DieMap<PhysicsDie, ListenerId> _rollEndedSubscriptions;
  bool _registeredPools = false;
  RollReport _lastRoll;
  std::function<void(int)> _preSimObserver;
  /// Scratch of FixCheats and HowTurnsLook, kept between rolls so they allocate only while it grows.
  std::vector<std::vector<ShownPose>> _recordedFrames;
  std::vector<std::vector<ShownPose>> _plannedFrames;
  std::vector<char> _untouchedSteps;
};

}  // namespace tumbo
