/*
 * Keeps six dice that are created once and then only shown or hidden, so changing the count never
 * creates or destroys a die. The methods that change the count share one order: end the roll,
 * bring tapped-out dice back, edit the dice in play, announce the count, lay the dice out.
 * Bringing the dice back first makes the dice in play exactly the first k of _dice, which lets k
 * serve as an index. A roll is over once each rolling die has reported its stop and _rollingDice
 * is empty.
 */
#include "engine/DiceController.h"

#include <algorithm>

#include "engine/DiceLookTarget.h"
#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"
#include "engine/PhysicsDie.h"
#include "engine/SimulationPooler.h"
#include "engine/detail/QuatMath.h"
#include "platform/host/Clock.h"
#include "platform/host/SceneObject.h"
#include "platform/log/Log.h"
#include "rules/RuleController.h"
#include "services/AnalyticsController.h"

namespace tumbo {

namespace {
// Tables alive in the process: the first registers the pools, the last removes them.
int g_tablesWithPools = 0;
// Windows one die may close in a roll before its list grows (a throw closes a handful).
constexpr std::size_t kWindowsReservedPerDie = 64;

bool Contains(const std::vector<PhysicsDie*>& list, const PhysicsDie* die) {
  return std::find(list.begin(), list.end(), die) != list.end();
}
}  // namespace

DiceController::DiceController() : _random(EntropySeed()) {
  const float d = DiceDistance;
  _positions[1] = [](int) { return glm::vec3(0, 0, 0); };
  _positions[2] = [d](int i) { return glm::vec3(0, 0, (static_cast<float>(i) - 0.5f) * d); };
  // Two dice on the left and one centred on the right: with d = 2, i = 0, 1, 2 give (-1, 0, -1),
  // (-1, 0, 1) and (1, 0, 0).
  _positions[3] = [d](int i) {
    float x = i / 2 == 0 ? -1.0f : 1.0f;
    float z = i / 2 == 1 ? 0.0f : (static_cast<float>(i) - 0.5f) * d;
    return glm::vec3(x, 0, z);
  };
  _positions[4] = [d](int i) {
    float x = i / 2 == 0 ? -1.0f : 1.0f;
    return glm::vec3(x, 0, (static_cast<float>(i % 2) - 0.5f) * d);
  };
  // Three on the left at z = -2, 0, 2, then two on the right. There i % 2 is 1 for i = 3 and 0 for
  // i = 4, so die 3 lies at z = 1 and die 4 at z = -1.
  _positions[5] = [d](int i) {
    float x = i / 3 == 0 ? -1.0f : 1.0f;
    float z = i / 3 == 0 ? static_cast<float>(i % 3 - 1) * d : (static_cast<float>(i % 2) - 0.5f) * d;
    return glm::vec3(x, 0, z);
  };
  _positions[6] = [d](int i) {
    float x = i / 3 == 0 ? 1.0f : -1.0f;
    return glm::vec3(x, 0, static_cast<float>(i % 3 - 1) * d);
  };
}

glm::quat DiceController::LayoutRotation() { return detail::Quat(-0.5f, 0.5f, -0.5f, 0.5f); }

glm::vec3 DiceController::LayoutOffset(int count, int i) const {
  auto it = _positions.find(count);
  TUMBO_ASSERT(it != _positions.end(), "no layout for " + std::to_string(count) + " dice (1 to 6)");
  return it->second(i);
}

void DiceController::OnCreated() {
  Scene& scene = GetScene();
  _spawnPosition = scene.Require("SpawnPoint").transform().Position();
  _ruleController = scene.FindComponent<RuleController>(RuleController::kObjectName);

  TUMBO_ASSERT(dieTemplate, "the DiceController needs a dieTemplate before it is created");
  _dice.clear();
  for (int i = 0; i < kMaxDice; ++i) {
    // The spawn point is a world position, but each die is created as a child of this object and
    // is placed in local coordinates.
    const glm::vec3 local = Object().transform().InverseTransformPoint(_spawnPosition);
    SceneObject& object = scene.Instantiate(
        [this, local](SceneObject& root) {
          // Placed before dieTemplate runs, so whatever the template adds already finds the root
          // at the spawn point.
          root.transform().SetLocalPosition(local);
          dieTemplate(root);
        },
        "Die" + std::to_string(i), &Object());
    PhysicsDie& die = object.RequireComponent<PhysicsDie>();
    die.SetParent(&Object());
    die.SetActive(false);
    _dice.push_back(&die);
  }
  if (SceneObject* look = scene.Find("DiceCustomizationController")) {
    if (auto* target = look->GetComponent<DiceLookTarget>()) target->SetDice(_dice);
  }

  if (g_tablesWithPools++ == 0) {
    SimulationPooler::InitPool<DieSnapshot>(kSnapshotPoolSize);
    SimulationPooler::InitPool<FrameWindow>(kWindowPoolSize);
  }
  // Remembers that this table was counted, so OnDestroyed lowers the counter only for a table that
  // raised it.
  _registeredPools = true;

  // The maps are set up from the finished _dice list, so this has to follow the creation loop.
  _cheatMap.Init(_dice);
  _collisionFreeDictionary.Init(_dice, [](std::vector<FrameWindow*>& v) { v.reserve(kWindowsReservedPerDie); });
  _activeCollisionFreeDictionary.Init(_dice);
  _rollEndedSubscriptions.Init(_dice);
  _activeDice.reserve(kMaxDice);
  _disabledDice.reserve(kMaxDice);
  _rollingDice.reserve(kMaxDice);
}

void DiceController::OnFirstActive() {
  _activeDice.push_back(_dice[0]);
  ShowDie(*_dice[0], true);
  OnDiceCountChangedListener.Invoke(1);
  ReorderDice();
}

void DiceController::OnDestroyed() {
  // Comes before the pools can be removed below, while the window pool still exists.
  ReturnWindows();
  if (_registeredPools && --g_tablesWithPools == 0) {
    SimulationPooler::RemovePool<DieSnapshot>();
    SimulationPooler::RemovePool<FrameWindow>();
  }
  _registeredPools = false;
}

void DiceController::ShowDie(PhysicsDie& die, bool shown) { die.SetActive(shown); }

void DiceController::RaiseCountChanged() { OnDiceCountChangedListener.Invoke(GetAmountOfDice()); }

int DiceController::GetScore() const {
  int score = 0;
  for (const PhysicsDie* die : _activeDice) score += die->GetRollResult()->Value(0);
  return score;
}

void DiceController::AddDie() {
  StopRolling();
  EnableAllDice();
  if (GetAmountOfDice() <= 5) {
    // With k dice in play, _dice[k] is the first hidden one: with 2 in play, index 2 is the third
    // die. At six no die is added, yet the count is still announced and the dice are laid out
    // again.
    PhysicsDie* die = _dice[static_cast<std::size_t>(GetAmountOfDice())];
    _activeDice.push_back(die);
    ShowDie(*die, true);
    AnalyticsController::LogDiceAdded(GetAmountOfDice());
  }
  RaiseCountChanged();
  ReorderDice();
}

void DiceController::RemoveDie() {
  StopRolling();
  EnableAllDice();
  if (GetAmountOfDice() > 1) {
    PhysicsDie* die = _dice[static_cast<std::size_t>(GetAmountOfDice() - 1)];
    // Erased by pointer, since the die to hide need not be last in _activeDice. If die 0 of three
    // was tapped out, EnableAllDice leaves the order 1, 2, 0; _dice[2] sits in the middle, and
    // dropping the last entry would hide die 0 instead.
    std::erase(_activeDice, die);
    ShowDie(*die, false);
    AnalyticsController::LogDiceRemoved(GetAmountOfDice());
  }
  RaiseCountChanged();
  ReorderDice();
}

void DiceController::SetAmountOfDice(int n) {
  TUMBO_ASSERT(n >= 1 && n <= kMaxDice, "SetAmountOfDice takes 1 to 6 dice, not " + std::to_string(n));
  StopRolling();
  EnableAllDice();
  // At most one of the two loops runs. When n is already the count neither does, but the listeners
  // are still told and the dice laid out.
  while (GetAmountOfDice() < n) {
    PhysicsDie* die = _dice[static_cast<std::size_t>(GetAmountOfDice())];
    _activeDice.push_back(die);
    ShowDie(*die, true);
  }
  while (GetAmountOfDice() > n) {
    PhysicsDie* die = _dice[static_cast<std::size_t>(GetAmountOfDice() - 1)];
    std::erase(_activeDice, die);
    ShowDie(*die, false);
  }
  RaiseCountChanged();
  ReorderDice();
}

void DiceController::ActivateAllDice() {
  StopRolling();
  EnableAllDice();
  for (std::size_t i = _activeDice.size(); i < _dice.size(); ++i) {
    _activeDice.push_back(_dice[i]);
    ShowDie(*_dice[i], true);
  }
  RaiseCountChanged();
  ReorderDice();
}

// The number of dice on the table is kept: only tapped-out dice return and the layout is restored.
void DiceController::Reset() {
  StopRolling();
  EnableAllDice();
  RaiseCountChanged();
  ReorderDice();
  AnalyticsController::LogDiceReset();
}

void DiceController::ToggleDisableDie(PhysicsDie& die) {
  if (Contains(_activeDice, &die)) {
    die.SetDisabled(true);
    std::erase(_activeDice, &die);
    _disabledDice.push_back(&die);
  } else if (Contains(_disabledDice, &die)) {
    die.SetDisabled(false);
    std::erase(_disabledDice, &die);
    // The die rejoins at the end of the list, so the next layout may give it a different place.
    _activeDice.push_back(&die);
  }
  RaiseCountChanged();
}

void DiceController::EnableAllDice() {
  for (PhysicsDie* die : _disabledDice) {
    die->SetDisabled(false);
    _activeDice.push_back(die);
  }
  _disabledDice.clear();
}

void DiceController::ReorderDice() {
  const int k = GetAmountOfDice();
  // Tapping out the last die leaves a count of 0, which would fail here. The methods that stop a
  // roll and lay out again call EnableAllDice first, so that 0 does not reach this check.
  TUMBO_ASSERT(k >= 1 && k <= kMaxDice, "ReorderDice needs 1 to 6 dice in play, not " + std::to_string(k));
  const auto& f = _positions.at(k);
  // Places follow the position in _activeDice, not the die's creation number.
  for (int i = 0; i < k; ++i)
    _activeDice[static_cast<std::size_t>(i)]->HardPosition(_spawnPosition + f(i), LayoutRotation());
  OnDiceLaidOutListener.Invoke();
}

void DiceController::StopRolling() {
  // Each ClearSimulation reaches OnDieStoppedRolling, which edits _rollingDice.
  std::vector<PhysicsDie*> active = _activeDice;
  // The copy fixes which dice are visited, while membership in _rollingDice is checked afresh at
  // each one because that list shrinks as they stop.
  for (PhysicsDie* die : active)
    if (Contains(_rollingDice, die)) die->ClearSimulation();
  // A die tapped out of play during the playback is still rolling. Every caller lays the dice out
  // next, and HardPosition ends a playback silently: left here, the roll would never end.
  std::vector<PhysicsDie*> rest = _rollingDice;
  for (PhysicsDie* die : rest) die->ClearSimulation();
}

// The die leaves the list before the check at the end, so the last one to stop finds it empty and
// raises the roll-ended event. When StopRolling causes this, listeners hear it before the caller
// changes the dice in play.
void DiceController::OnDieStoppedRolling(PhysicsDie& die) {
  std::erase(_rollingDice, &die);
  if (_rollEndedSubscriptions.Contains(&die)) {
    die.RemoveOnDieRollEnded(_rollEndedSubscriptions.At(&die));
    _rollEndedSubscriptions.Erase(&die);
  }
  if (_rollingDice.empty()) OnRollEndedListener.Invoke();
}

// _rollEndedSubscriptions is left out: its entries last until each die stops, not just while the
// roll is worked out.
bool DiceController::WorkingMapsEmpty() const {
  return _cheatMap.Empty() && _collisionFreeDictionary.Empty() && _activeCollisionFreeDictionary.Empty();
}

}  // namespace tumbo
