/*
 * Owns the list of dice sets, the active one and the one being edited. OnCreated loads the list,
 * or falls back to the built-in sets, and then activates one. An edit starts with Create or
 * StartUpdate, which put a set in _updatingDiceSet, and finishes with EndUpdate or CancelUpdate.
 * Sets are told apart by pointer, but the active one is stored in the preferences as a position,
 * so code that shifts the list has to store the position again. The active set is passed on to the
 * DiceCustomizationController if the scene has one.
 */
#include "look/DiceSetController.h"

#include <algorithm>

#include "look/DiceCustomizationController.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/storage/Files.h"
#include "records/Repository.h"
#include "services/AnalyticsController.h"

namespace tumbo {
namespace {

// Each die gets its own material and colour objects, so changing one die of the set leaves the
// others alone.
DiceSetPtr UniformSet(glm::vec3 primary, glm::vec3 secondary, bool immutable) {
  auto set = std::make_shared<DiceSet>();
  set->immutable = immutable;
  for (int i = 0; i < kDiceInSet; ++i) {
    auto m = std::make_shared<DiceMaterial>();
    m->effect = DiceEffect::Plain;
    m->type = DiceType::D6Pips;
    m->primaryColor = MakeColor(primary.r, primary.g, primary.b);
    m->secondaryColor = MakeColor(secondary.r, secondary.g, secondary.b);
    set->diceMaterials.push_back(std::move(m));
  }
  return set;
}

}  // namespace

DiceSetController::DiceSetController() = default;
DiceSetController::~DiceSetController() = default;

// Each call makes new objects, and since sets are compared by pointer, those of a second call are
// not found in the list.
std::vector<DiceSetPtr> DiceSetController::BuiltInSets() {
  return {UniformSet({1, 1, 1}, {0, 0, 0}, true), UniformSet({0, 0, 0}, {1, 1, 1}, true)};
}

DiceSetPtr DiceSetController::NewDiceSet() { return UniformSet({1, 1, 1}, {0, 0, 0}, false); }

void DiceSetController::OnCreated() {
  _diceCustomizationController =
      GetScene().FindComponent<DiceCustomizationController>("DiceCustomizationController");
  _diceSetRepository = std::make_unique<DiceSetRepository>();
  // Clearing first means a failed load leaves the list empty and leads into the built-in branch
  // below.
  _sets.clear();
  if (auto loaded = _diceSetRepository->LoadAll(); loaded) {
    _sets = std::move(loaded->items);
  } else {
    // The load has moved an unreadable file aside; the user starts again with the built-in sets.
    Log::Error("Cannot load the dice sets: " + loaded.Error());
  }
  DiceSetPtr taken;
  if (_sets.empty()) {
    std::vector<DiceSetPtr> builtIn = BuiltInSets();
    // Read-only tools (a screenshot, a roll) show the built-in sets without storing them.
    if (!DataDir::ReadOnly()) {
      if (Status saved = _diceSetRepository->SaveAll(builtIn); !saved)
        Log::Error("Cannot save the dice sets: " + saved.Error());
    }
    _sets = builtIn;
    taken = _sets.front();
  } else {
    // With 3 sets the positions 0 to 2 are valid; a stored 3 or -1 selects the first set.
    const int position = Prefs::GetInt(ActiveDiceSetKey, 0);
    taken = position >= 0 && position < static_cast<int>(_sets.size()) ? _sets[static_cast<std::size_t>(position)]
                                                                         : _sets.front();
  }
  // Going through the setter also writes the position back, now in range, and applies the look.
  SetActiveDiceSet(taken);
}

// An equal copy of a listed set gives -1; EndUpdate relies on this to recognise a new set.
int DiceSetController::IndexOf(const DiceSetPtr& diceSet) const {
  auto it = std::find(_sets.begin(), _sets.end(), diceSet);
  return it == _sets.end() ? -1 : static_cast<int>(it - _sets.begin());
}

void DiceSetController::StorePosition() { Prefs::SetInt(ActiveDiceSetKey, std::max(0, IndexOf(_activeDiceSet))); }

void DiceSetController::SetActiveDiceSet(DiceSetPtr diceSet) {
  TUMBO_ASSERT(diceSet && IndexOf(diceSet) >= 0, "SetActiveDiceSet takes a set of GetSets()");
  _activeDiceSet = std::move(diceSet);
  StorePosition();
  if (_diceCustomizationController) _diceCustomizationController->SetDiceSet(_activeDiceSet);
}

// The new set stays out of the list until EndUpdate, so it cannot be made active before then.
DiceSetPtr DiceSetController::Create(bool fromRandom) {
  Log::Info("Create called");
  _updatingDiceSet = NewDiceSet();
  if (!fromRandom) AnalyticsController::LogDiceSetCreationStarted();
  return _updatingDiceSet;
}

// Keeps the pointer, not a copy: changes to a listed set show in the list at once, and
// CancelUpdate does not undo them. A caller who wants the old values back must keep them.
void DiceSetController::StartUpdate(DiceSetPtr diceSet) {
  TUMBO_ASSERT(diceSet, "StartUpdate needs a dice set");
  _updatingDiceSet = std::move(diceSet);
}

bool DiceSetController::EndUpdate(bool fromRandom) {
  Log::Info("EndUpdate called");
  TUMBO_ASSERT(_updatingDiceSet, "EndUpdate without Create or StartUpdate");
  const bool isNew = IndexOf(_updatingDiceSet) < 0;
  if (isNew) _sets.push_back(_updatingDiceSet);
  if (!SaveOrLog()) {
    // With fromRandom a new set stays in the list unsaved; the next successful save writes it, as
    // SaveOrLog stores the whole list.
    if (fromRandom) {
      _updatingDiceSet = nullptr;  // the randomizer goes on with the set in memory
    } else if (isNew) {
      // _updatingDiceSet is kept, so EndUpdate can be called again; it then finds the set unlisted
      // and adds it once, not twice.
      _sets.pop_back();
    }
    return false;
  }
  if (!fromRandom) {
    if (isNew)
      AnalyticsController::LogDiceSetCreationFinished(*_updatingDiceSet);
    else
      AnalyticsController::LogDiceSetUpdateFinished(*_updatingDiceSet);
  }
  // The edited set may be the one on the table, whose materials were built from the old values;
  // passing it again rebuilds them.
  if (_updatingDiceSet == _activeDiceSet && _diceCustomizationController)
    _diceCustomizationController->SetDiceSet(_activeDiceSet);
  _updatingDiceSet = nullptr;
  return true;
}

void DiceSetController::CancelUpdate() {
  // A listed set means an update, an unlisted one a creation; this must be decided before the
  // pointer is cleared.
  if (IndexOf(_updatingDiceSet) >= 0)
    AnalyticsController::LogDiceSetUpdateCancelled();
  else
    AnalyticsController::LogDiceSetCreationCancelled();
  _updatingDiceSet = nullptr;
}

bool DiceSetController::Delete(const DiceSetPtr& diceSet) {
  TUMBO_ASSERT(diceSet, "Delete needs a dice set");
  TUMBO_ASSERT(!diceSet->immutable, "a built-in dice set cannot be deleted");
  // Must come before the erase, while the set is still listed, so that the active set is never one
  // that has left the list.
  if (diceSet == _activeDiceSet) SetActiveDiceSet(_sets.front());
  if (auto it = std::find(_sets.begin(), _sets.end(), diceSet); it != _sets.end()) _sets.erase(it);
  // Erasing can shift the active set: with position 3 active, deleting position 1 makes it 2.
  StorePosition();
  // On failure the set is already gone from the list in memory, and the deletion is not reported
  // to analytics.
  if (!SaveOrLog()) return false;
  AnalyticsController::LogDiceSetDeleted(*diceSet);
  return true;
}

bool DiceSetController::Restore(DiceSetPtr diceSet, int index, bool active) {
  TUMBO_ASSERT(diceSet && IndexOf(diceSet) < 0, "Restore takes a set that is not in the list");
  // With 4 sets, index -1 becomes 0 and 9 becomes 4, which appends.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(_sets.size())));
  // Inserted before activation because SetActiveDiceSet asserts that the set is in the list.
  _sets.insert(_sets.begin() + static_cast<std::ptrdiff_t>(at), diceSet);
  if (active)
    SetActiveDiceSet(diceSet);
  else
    StorePosition();  // the active set may have moved down by one
  return SaveOrLog();
}

bool DiceSetController::SaveOrLog() {
  if (Status saved = _diceSetRepository->SaveAll(_sets); !saved) {
    Log::Error("Cannot save the dice sets: " + saved.Error());
    return false;
  }
  return true;
}

}  // namespace tumbo
