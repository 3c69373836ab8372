// The rigged roll: throw, silent pre-simulation with recording, face reading, target choice,
// cheats and the hand-over to playback.

#include <chrono>
#include <cmath>

#include "engine/DiceController.h"
#include "engine/DieSimulation.h"
#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"
#include "engine/PhysicsDie.h"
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
  // Step A: start.
  OnRollStartedListener.Invoke();
  Scene& scene = GetScene();
  scene.SetAutoSimulation(false);
  const std::vector<PhysicsDie*> dice = _activeDice;
  const int n = static_cast<int>(dice.size());

  const BaseRule* rule = baseRule;
  if (rule) {
    if (auto problem = detail::RuleFitsDice(*rule, n)) {
      Log::Warning("The rule was left out of this roll: " + *problem + ".");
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
    if (_cheatMap.Contains(die) && _collisionFreeDictionary.Contains(die)) {
      const std::vector<FrameWindow*>& windows = _collisionFreeDictionary.At(die);
      const FrameWindow* best = windows.front();
      for (const FrameWindow* w : windows)
        if (best->Length() < w->Length()) best = w;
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
  // With every die out of play nothing plays back, so nothing would ever end the roll.
  if (dice.empty()) OnRollEndedListener.Invoke();
}

}  // namespace tumbo
