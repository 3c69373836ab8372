// The rigged roll: throw, silent pre-simulation with recording, face reading, target choice,
// cheats and the hand-over to playback.

#include <chrono>
#include <cmath>

#include "engine/DiceController.h"
#include "engine/DieSimulation.h"
#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"
#include "engine/Naturalness.h"
#include "engine/PhysicsDie.h"
#include "engine/RollingArea.h"
#include "engine/SimulationPooler.h"
#include "engine/detail/RigTargets.h"
#include "platform/host/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/RigidBody.h"
#include "rules/RuleController.h"
#include "rules/RuleRecords.h"
#include "services/AnalyticsController.h"

namespace tumbo {

namespace {

float RotationAngleDegrees(glm::quat q) {
  float w = std::min(1.0f, std::abs(q.w));
  return glm::degrees(2.0f * std::acos(w));
}

struct Pose {
  glm::vec3 position;
  glm::quat rotation;
};

}  // namespace

const FrameWindow* DiceController::LongestWindow(PhysicsDie* die) const {
  if (!_collisionFreeDictionary.Contains(die)) return nullptr;
  const std::vector<FrameWindow*>& windows = _collisionFreeDictionary.At(die);
  const FrameWindow* best = windows.front();
  for (const FrameWindow* w : windows)
    if (best->Length() < w->Length()) best = w;
  return best;
}

bool DiceController::LooksNatural(const std::vector<PhysicsDie*>& dice,
                                  const std::vector<std::shared_ptr<DieSimulation>>& sims, const std::vector<int>& faces,
                                  const std::vector<std::optional<int>>& targets) {
  const std::size_t n = dice.size();
  std::vector<bool> turned(n, false);
  int from = 1 << 30, to = -1;
  for (std::size_t i = 0; i < n; ++i) {
    if (!targets[i] || *targets[i] == faces[i]) continue;
    const FrameWindow* window = LongestWindow(dice[i]);
    if (!window) continue;
    sims[i]->SetCheat(faces[i], *targets[i], *window);
    turned[i] = true;
    from = std::min(from, window->startFrame);
    to = std::max(to, window->endFrame);
  }
  if (to < 0) return true;
  // The frames as the twins will show them; measured over the blends and a few frames either side.
  const std::size_t frames = sims[0]->QueuedFrames();
  const int first = std::max(0, from - 3);
  const int last = std::min(static_cast<int>(frames) - 1, to + 3);
  _plannedFrames.resize(frames);
  for (int f = 0; f < static_cast<int>(frames); ++f) {
    std::vector<ShownPose>& poses = _plannedFrames[static_cast<std::size_t>(f)];
    poses.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const DieSnapshot& s = sims[i]->QueuedFrame(static_cast<std::size_t>(f));
      poses[i] = {s.position, turned[i] ? s.rotation * sims[i]->BlendAt(f + 1) : s.rotation};
    }
  }
  SceneObject* area = GetScene().Find(RollingArea::kObjectName);
  NaturalnessScene shown;
  if (area) {
    shown = RollingArea::MeasuredScene(*area);
  } else {
    shown.bounds = {-1e9f, 1e9f, -1e9f, 1e9f, 0.0f, 1e9f};
  }
  const NaturalnessMeter meter(shown);
  const RollNaturalness measured = meter.Measure(_plannedFrames, first, last, turned);
  if (measured.maxOverlap > kMostShownDepth) return false;
  // Within its window the recorded die touches nothing: any sinking there comes from the turn.
  for (std::size_t i = 0; i < n; ++i) {
    if (!turned[i]) continue;
    const FrameWindow* window = LongestWindow(dice[i]);
    for (int f = window->startFrame; f <= window->endFrame; ++f)
      if (meter.PlaneClearance(_plannedFrames[static_cast<std::size_t>(f)][i]) < -kMostShownDepth) return false;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (turned[i] && IsTell(measured.dice[i])) return false;
  return true;
}

int DiceController::PreSimulate(const std::vector<PhysicsDie*>& dice,
                                std::vector<std::shared_ptr<DieSimulation>>& sims, bool& settled) {
  Scene& scene = GetScene();
  int restCount = 0;
  int j = 0;
  settled = false;
  _activeCollisionFreeDictionary.Clear();
  for (;;) {
    // Only the physics advances: contact reports reach the dice, nothing else of the app runs.
    scene.StepPhysics(Scene::kFixedStep);
    bool allAsleep = true;
    for (std::size_t i = 0; i < dice.size(); ++i) {
      PhysicsDie* die = dice[i];
      const Transform& t = die->transform();
      sims[i]->AddSnapShot(SimulationPooler::GetObject<DieSnapshot>()->Set(t.Position(), t.Rotation()));
      const bool colliding = die->IsColliding();
      const bool open = _activeCollisionFreeDictionary.Contains(die);
      if (!colliding && !open) {
        _activeCollisionFreeDictionary[die] = j;
      } else if (colliding && open) {
        FrameWindow* window = SimulationPooler::GetObject<FrameWindow>()->Set(_activeCollisionFreeDictionary.At(die), j - 1);
        _collisionFreeDictionary[die].push_back(window);
        _activeCollisionFreeDictionary.Erase(die);
      }
      if (!die->dieRigidBody->IsSleeping()) allAsleep = false;
    }
    if (_preSimObserver) _preSimObserver(j);
    if (allAsleep && ++restCount == 3) {
      settled = true;
      break;
    }
    if (j == kMaxPreSimulationSteps - 1) {
      settled = allAsleep;
      break;
    }
    ++j;
  }
  // A window still open at the end (a die in the air at the step limit) never becomes a candidate.
  _activeCollisionFreeDictionary.Clear();
  return j + 1;
}

void DiceController::ReturnWindows() {
  _collisionFreeDictionary.ForEach([](PhysicsDie*, std::vector<FrameWindow*>& windows) {
    for (FrameWindow* w : windows) w->Recycle();
  });
  _collisionFreeDictionary.Clear();
}

void DiceController::Roll(const BaseRule* baseRule) {
  TUMBO_ASSERT(_rollingDice.empty(), "Roll while a roll is still playing: wait for OnRollEnded or call StopRolling first");
  const auto rollStarted = std::chrono::steady_clock::now();
  // Step A: start.
  OnRollStartedListener.Invoke();
  Scene& scene = GetScene();
  scene.SetAutoSimulation(false);
  const std::vector<PhysicsDie*> dice = _activeDice;
  const int n = static_cast<int>(dice.size());

  const BaseRule* rule = baseRule;
  if (rule) {
    if (Status fits = detail::RuleFitsDice(*rule, n); !fits) {
      Log::Warning("The rule was left out of this roll: " + fits.Error() + ".");
      rule = nullptr;
    }
  }

  std::vector<Pose> startPoses;
  startPoses.reserve(dice.size());
  for (PhysicsDie* die : dice) startPoses.push_back({die->transform().Position(), die->transform().Rotation()});

  std::vector<std::shared_ptr<DieSimulation>> sims(dice.size());
  auto throwAll = [&] {
    for (std::size_t i = 0; i < dice.size(); ++i) {
      dice[i]->Roll();
      sims[i] = std::make_shared<DieSimulation>();
    }
  };
  throwAll();

  _lastRoll = RollReport{};
  std::vector<int> faces(dice.size());
  std::vector<std::optional<int>> targets(dice.size());
  bool showRigged = false;
  int naturalRethrows = 0;
  for (int attempt = 0;; ++attempt) {
    // Step B: pre-simulation.
    bool settled = false;
    auto started = std::chrono::steady_clock::now();
    _lastRoll.steps = PreSimulate(dice, sims, settled);
    _lastRoll.presimMicros +=
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();

    // Step C: the faces the dice rest on. Every die is still rolling, so each reading is fresh.
    for (std::size_t i = 0; i < dice.size(); ++i) faces[i] = dice[i]->GetRollResult()->Value(0);

    // Step D: targets.
    std::fill(targets.begin(), targets.end(), std::nullopt);
    if (rule) targets = detail::ChooseTargets(*rule, faces, _random);

    // An attempt is shown when the dice came to rest and every die that must change has a
    // collision-free window to turn in; otherwise throw again from the same start poses. A rigged
    // roll also wants every die lying exactly flat: a die resting tilted against another reads an
    // ambiguous face, and the cheat's nudge of its neighbour could tip it over later.
    bool usable = settled;
    for (std::size_t i = 0; usable && rule && i < dice.size(); ++i)
      if (!dice[i]->dieSides->GetDieSideMatchInfo().isExactMatch) usable = false;
    for (std::size_t i = 0; usable && i < dice.size(); ++i)
      if (targets[i] && *targets[i] != faces[i] && !_collisionFreeDictionary.Contains(dice[i])) usable = false;
    if (usable && rule) {
      std::vector<int> planned = detail::ApplyTargets(faces, targets);
      usable = RuleHolds(*rule, planned);
    }
    // A blend that would show (a spin change in free flight, dice passing into each other) is
    // thrown again, silently, a few times; after that the attempt is shown as it is.
    if (usable && rule && naturalRethrows < kMaxNaturalnessRethrows && attempt < kMaxRethrows &&
        !LooksNatural(dice, sims, faces, targets)) {
      usable = false;
      ++naturalRethrows;
    }
    if (usable) {
      showRigged = rule != nullptr;
      break;
    }
    if (attempt == kMaxRethrows) {
      if (rule) Log::Warning("A rigged roll could not be rigged after " + std::to_string(attempt) + " re-throws; shown as thrown.");
      std::fill(targets.begin(), targets.end(), std::nullopt);
      break;
    }
    ++_lastRoll.rethrows;
    ReturnWindows();
    for (std::size_t i = 0; i < dice.size(); ++i) {
      sims[i]->RecycleAll();
      dice[i]->HardPosition(startPoses[i].position, startPoses[i].rotation);
    }
    throwAll();
  }

  for (std::size_t i = 0; i < dice.size(); ++i)
    if (targets[i]) _cheatMap[dice[i]] = *targets[i];

  _lastRoll.natural = faces;
  _lastRoll.planned = detail::ApplyTargets(faces, targets);
  _lastRoll.rigApplied = showRigged;

  // Step E: cheats and playback hand-over.
  for (std::size_t i = 0; i < dice.size(); ++i) {
    PhysicsDie* die = dice[i];
    const int from = die->GetRollResult()->Value(0);
    if (const FrameWindow* best = _cheatMap.Contains(die) ? LongestWindow(die) : nullptr) {
      const int to = _cheatMap.At(die);
      sims[i]->SetCheat(from, to, *best);
      if (from != to)
        _lastRoll.rigged.push_back({static_cast<int>(i), from, to, best->startFrame, best->endFrame,
                                    RotationAngleDegrees(sims[i]->GetCheatRotation())});
    }
    die->SetSimulation(sims[i]);
    _rollingDice.push_back(die);
    _rollEndedSubscriptions[die] = die->AddOnDieRollEnded([this](PhysicsDie& d) { OnDieStoppedRolling(d); });
  }

  ReturnWindows();
  _cheatMap.Clear();
  _activeCollisionFreeDictionary.Clear();
  scene.SetAutoSimulation(true);

  const bool cheatsEnabled = _ruleController == nullptr || !_ruleController->RulesDisabled();
  AnalyticsController::LogRoll(n, cheatsEnabled, showRigged ? rule : nullptr);
  _lastRoll.rollMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - rollStarted).count();
  // With every die out of play nothing plays back, so nothing would ever end the roll.
  if (dice.empty()) OnRollEndedListener.Invoke();
}

}  // namespace tumbo
