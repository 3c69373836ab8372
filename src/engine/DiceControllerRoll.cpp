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
#include "engine/RigTargets.h"
#include "engine/detail/CheatTurnChoice.h"
#include "platform/host/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/RigidBody.h"
#include "rules/RuleController.h"
#include "records/RuleRecords.h"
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

double MicrosSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
}

// The shown scene for the naturalness measures: the rolling area's box, or no box at all.
NaturalnessScene ShownScene(Scene& scene) {
  if (SceneObject* area = scene.Find(RollingArea::kObjectName)) return RollingArea::MeasuredScene(*area);
  NaturalnessScene shown;
  shown.bounds = {-1e9f, 1e9f, -1e9f, 1e9f, 0.0f, 1e9f};
  return shown;
}

}  // namespace

struct DiceController::Attempt {
  std::vector<PhysicsDie*> dice;
  std::vector<Pose> startPoses;
  std::vector<std::shared_ptr<DieSimulation>> sims;
  std::vector<int> faces;
  std::vector<std::optional<int>> targets;
  /// Every die came to rest within the step limit.
  bool settled = false;
  /// The cheats of these targets are fixed on the recordings.
  bool cheatsFixed = false;
  int rethrows = 0;
  /// Of the re-throws, those taken because the turns would have shown.
  int rethrowsForTheEye = 0;
};

const FrameWindow* DiceController::LongestWindow(PhysicsDie* die) const {
  if (!_collisionFreeDictionary.Contains(die)) return nullptr;
  const std::vector<FrameWindow*>& windows = _collisionFreeDictionary.At(die);
  const FrameWindow* best = windows.front();
  for (const FrameWindow* w : windows)
    if (best->Length() < w->Length()) best = w;
  return best;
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

void DiceController::BeginRoll() {
  OnRollStartedListener.Invoke();
  GetScene().SetAutoSimulation(false);
}

const BaseRule* DiceController::RuleForThisRoll(const BaseRule* baseRule, int diceCount) const {
  if (!baseRule) return nullptr;
  if (Status fits = RuleFitsDice(*baseRule, diceCount); !fits) {
    Log::Warning("The rule was left out of this roll: " + fits.Error() + ".");
    return nullptr;
  }
  return baseRule;
}

void DiceController::ThrowAll(Attempt& attempt) {
  for (std::size_t i = 0; i < attempt.dice.size(); ++i) {
    attempt.dice[i]->Roll();
    attempt.sims[i] = std::make_shared<DieSimulation>();
  }
}

void DiceController::RecordAndChoose(Attempt& attempt, const BaseRule* rule) {
  const auto started = std::chrono::steady_clock::now();
  _lastRoll.steps = PreSimulate(attempt.dice, attempt.sims, attempt.settled);
  _lastRoll.presimMicros += MicrosSince(started);
  // Every die is still rolling, so each reading is fresh.
  for (std::size_t i = 0; i < attempt.dice.size(); ++i) attempt.faces[i] = attempt.dice[i]->GetRollResult()->Value(0);
  std::fill(attempt.targets.begin(), attempt.targets.end(), std::nullopt);
  if (rule) attempt.targets = detail::ChooseTargets(*rule, attempt.faces, _random);
  _cheatMap.Clear();
  for (std::size_t i = 0; i < attempt.dice.size(); ++i)
    if (attempt.targets[i]) _cheatMap[attempt.dice[i]] = *attempt.targets[i];
  attempt.cheatsFixed = false;
}

DiceController::Verdict DiceController::Judge(Attempt& attempt, const BaseRule* rule) {
  if (!attempt.settled) return Verdict::ThrowAgain;
  const std::vector<PhysicsDie*>& dice = attempt.dice;
  // A rigged roll wants every die lying exactly flat: a die resting tilted against another reads
  // an ambiguous face, and the cheat's nudge of its neighbour could tip it over later.
  if (rule)
    for (PhysicsDie* die : dice)
      if (!die->dieSides->GetDieSideMatchInfo().isExactMatch) return Verdict::ThrowAgain;
  // Every die that must change needs a collision-free window to turn in.
  for (std::size_t i = 0; i < dice.size(); ++i)
    if (attempt.targets[i] && *attempt.targets[i] != attempt.faces[i] && !_collisionFreeDictionary.Contains(dice[i]))
      return Verdict::ThrowAgain;
  if (!rule) return Verdict::Show;
  if (!RuleHolds(*rule, detail::ApplyTargets(attempt.faces, attempt.targets))) return Verdict::ThrowAgain;
  // Turns that would show (a short window asks for a fast turn) are thrown again, silently, a
  // few times; turns that give the die away, as long as the whole budget lasts.
  if (attempt.rethrows == kMaxRethrows) return Verdict::Show;
  switch (HowTurnsLook(attempt)) {
    case Look::Free:
      return Verdict::Show;
    case Look::Shows:
      return attempt.rethrowsForTheEye < kMaxNaturalnessRethrows ? Verdict::ThrowAgainForTheEye : Verdict::Show;
    case Look::GivesAway:
      return Verdict::ThrowAgainForTheEye;
  }
  return Verdict::Show;
}

void DiceController::ThrowAgain(Attempt& attempt) {
  ++attempt.rethrows;
  ReturnWindows();
  for (std::size_t i = 0; i < attempt.dice.size(); ++i) {
    attempt.sims[i]->RecycleAll();
    attempt.dice[i]->HardPosition(attempt.startPoses[i].position, attempt.startPoses[i].rotation);
  }
  ThrowAll(attempt);
}

detail::CheatTurnCost DiceController::FixCheats(Attempt& attempt) {
  attempt.cheatsFixed = true;
  const std::size_t n = attempt.dice.size();
  bool any = false;
  for (PhysicsDie* die : attempt.dice) any |= _cheatMap.Contains(die) && LongestWindow(die);
  if (!any) return {};
  const std::size_t frames = attempt.sims[0]->QueuedFrames();
  _recordedFrames.resize(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    _recordedFrames[f].resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const DieSnapshot& s = attempt.sims[i]->QueuedFrame(f);
      _recordedFrames[f][i] = {s.position, s.rotation};
    }
  }
  const NaturalnessMeter meter(ShownScene(GetScene()));
  detail::CheatTurnCost worst;
  for (std::size_t i = 0; i < n; ++i) {
    PhysicsDie* die = attempt.dice[i];
    const FrameWindow* window = _cheatMap.Contains(die) ? LongestWindow(die) : nullptr;
    if (!window) continue;
    const int from = attempt.faces[i], to = _cheatMap.At(die);
    attempt.sims[i]->SetCheat(from, to, *window);
    if (from == to) continue;
    const detail::CheatTurnChoice choice = detail::ChooseCheatTurn(*attempt.sims[i], from, to, meter, _recordedFrames,
                                                                   static_cast<int>(i), _untouchedSteps);
    worst.worstChange = std::max(worst.worstChange, choice.cost.worstChange);
    worst.worstRatio = std::max(worst.worstRatio, choice.cost.worstRatio);
    worst.addedSink = std::max(worst.addedSink, choice.cost.addedSink);
  }
  return worst;
}

DiceController::Look DiceController::HowTurnsLook(Attempt& attempt) {
  const detail::CheatTurnCost planned = FixCheats(attempt);
  if (planned.GivesAway()) return Look::GivesAway;
  const std::size_t n = attempt.dice.size();
  std::vector<bool> turned(n, false);
  int from = 1 << 30, to = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const DieSimulation& sim = *attempt.sims[i];
    if (!sim.CheatSet() || !_cheatMap.Contains(attempt.dice[i]) || _cheatMap.At(attempt.dice[i]) == attempt.faces[i])
      continue;
    turned[i] = true;
    from = std::min(from, sim.CheatStartFrame());
    to = std::max(to, sim.CheatEndFrame());
  }
  if (to < 0) return Look::Free;
  // The frames as the twins will show them, over the blends and a few frames either side, and
  // the frames the meter looks at around those.
  const int frames = static_cast<int>(attempt.sims[0]->QueuedFrames());
  const int offset = std::max(0, from - 8);
  const int count = std::min(frames - 1, to + 8) - offset + 1;
  _plannedFrames.resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const int f = offset + k;
    std::vector<ShownPose>& poses = _plannedFrames[static_cast<std::size_t>(k)];
    poses.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const DieSnapshot& s = attempt.sims[i]->QueuedFrame(static_cast<std::size_t>(f));
      poses[i] = {s.position, turned[i] ? s.rotation * attempt.sims[i]->BlendAt(f + 1) : s.rotation};
    }
  }
  const NaturalnessMeter meter(ShownScene(GetScene()));
  const RollNaturalness measured = meter.Measure(_plannedFrames, from - 3 - offset, to + 3 - offset, turned);
  Look look = planned.Score() > 1.0f ? Look::Shows : Look::Free;
  for (std::size_t i = 0; i < n; ++i) {
    if (!turned[i]) continue;
    const DieNaturalness& die = measured.dice[i];
    if (IsTell(die) || die.maxOverlap > kMostShownDepth || die.MaxSink() > kMostShownDepth) return Look::GivesAway;
    if (die.maxStepChange > kMostShownStepChange) look = Look::Shows;
  }
  return look;
}

void DiceController::ReportRoll(const Attempt& attempt, bool rigged) {
  _lastRoll.natural = attempt.faces;
  _lastRoll.planned = detail::ApplyTargets(attempt.faces, attempt.targets);
  _lastRoll.rigApplied = rigged;
  _lastRoll.rethrows = attempt.rethrows;
  _lastRoll.rethrowsForTheEye = attempt.rethrowsForTheEye;
  for (std::size_t i = 0; i < attempt.dice.size(); ++i) {
    const DieSimulation& sim = *attempt.sims[i];
    if (!attempt.targets[i] || !sim.CheatSet() || *attempt.targets[i] == attempt.faces[i]) continue;
    _lastRoll.rigged.push_back({static_cast<int>(i), attempt.faces[i], *attempt.targets[i], sim.CheatStartFrame(),
                                sim.CheatEndFrame(), RotationAngleDegrees(sim.GetCheatRotation())});
  }
}

void DiceController::HandOverToPlayback(Attempt& attempt) {
  for (std::size_t i = 0; i < attempt.dice.size(); ++i) {
    PhysicsDie* die = attempt.dice[i];
    die->SetSimulation(attempt.sims[i]);
    _rollingDice.push_back(die);
    _rollEndedSubscriptions[die] = die->AddOnDieRollEnded([this](PhysicsDie& d) { OnDieStoppedRolling(d); });
  }
}

void DiceController::EndRoll(const BaseRule* loggedRule, int diceCount) {
  ReturnWindows();
  _cheatMap.Clear();
  _activeCollisionFreeDictionary.Clear();
  GetScene().SetAutoSimulation(true);
  const bool cheatsEnabled = _ruleController == nullptr || !_ruleController->RulesDisabled();
  AnalyticsController::LogRoll(diceCount, cheatsEnabled, loggedRule);
}

void DiceController::Roll(const BaseRule* baseRule) {
  TUMBO_ASSERT(_rollingDice.empty(), "Roll while a roll is still playing: wait for OnRollEnded or call StopRolling first");
  const auto rollStarted = std::chrono::steady_clock::now();
  BeginRoll();
  const int n = GetAmountOfDice();
  const BaseRule* rule = RuleForThisRoll(baseRule, n);

  Attempt attempt;
  attempt.dice = _activeDice;
  for (PhysicsDie* die : attempt.dice) attempt.startPoses.push_back({die->transform().Position(), die->transform().Rotation()});
  attempt.sims.resize(attempt.dice.size());
  attempt.faces.resize(attempt.dice.size());
  attempt.targets.resize(attempt.dice.size());
  _lastRoll = RollReport{};
  ThrowAll(attempt);

  // Throw again from the same start poses until an attempt can be shown as asked, within the
  // budget; the last one is shown as thrown.
  bool rigged = false;
  for (;;) {
    RecordAndChoose(attempt, rule);
    const Verdict verdict = Judge(attempt, rule);
    if (verdict == Verdict::Show) {
      rigged = rule != nullptr;
      break;
    }
    if (attempt.rethrows == kMaxRethrows) {
      if (rule) Log::Warning("A rigged roll could not be rigged after " + std::to_string(attempt.rethrows) + " re-throws; shown as thrown.");
      std::fill(attempt.targets.begin(), attempt.targets.end(), std::nullopt);
      _cheatMap.Clear();
      break;
    }
    if (verdict == Verdict::ThrowAgainForTheEye) ++attempt.rethrowsForTheEye;
    ThrowAgain(attempt);
  }

  if (!attempt.cheatsFixed) FixCheats(attempt);
  ReportRoll(attempt, rigged);
  HandOverToPlayback(attempt);
  EndRoll(rigged ? rule : nullptr, n);
  _lastRoll.rollMicros = MicrosSince(rollStarted);
  // With every die out of play nothing plays back, so nothing would ever end the roll.
  if (attempt.dice.empty()) OnRollEndedListener.Invoke();
}

}  // namespace tumbo
