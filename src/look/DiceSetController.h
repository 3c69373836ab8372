#pragma once
// The dice sets (scene object "DiceSetController"): every set in file order, the two built-in
// sets first; the active set, shown on the dice and remembered by its position under
// "ActiveDiceSetKey"; and the set being edited or filled by the randomizer. The list is rewritten
// to the dice-set file after every change. Main thread only.
//
// Start-up: an unreadable dice-set file has been moved aside by the load
// ("dice-set.data.corrupt-<UTC stamp>"); the app then goes on as on a first start, with the two
// built-in sets stored anew. A remembered position outside the list selects the first set.

#include <memory>
#include <string_view>
#include <vector>

#include "records/DiceSetRecords.h"
#include "platform/host/Component.h"
#include "platform/host/Result.h"

namespace tumbo {

class DiceCustomizationController;
class DiceSetRepository;

class DiceSetController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "DiceSetController";
  /// What the screens tell the user when the dice-set file could not be written (the log has why).
  static constexpr const char* kNotSavedMessage = "Your dice sets could not be saved";
  /// Preferences key of the active set's position in the list (0 for the first set).
  static constexpr std::string_view ActiveDiceSetKey = "ActiveDiceSetKey";

  /// The two built-in sets: white dice with black pips, then black dice with white pips.
  static std::vector<DiceSetPtr> BuiltInSets();
  /// A user set: six plain white dice with black pips, each with colour objects of its own.
  static DiceSetPtr NewDiceSet();

  /// A copy of the list in order; the sets themselves are shared.
  [[nodiscard]] std::vector<DiceSetPtr> GetSets() const { return _sets; }
  [[nodiscard]] const DiceSetPtr& GetActiveDiceSet() const { return _activeDiceSet; }
  /// Makes `diceSet` (an element of the list) active: stores its position and applies it to the dice.
  void SetActiveDiceSet(DiceSetPtr diceSet);

  /// A new set, not yet in the list or stored, becomes the set being edited. Logs
  /// "dice_set_create_started" unless it comes from the randomizer.
  DiceSetPtr Create(bool fromRandom);
  /// `diceSet` (from the list) becomes the set being edited.
  void StartUpdate(DiceSetPtr diceSet);
  [[nodiscard]] const DiceSetPtr& GetUpdatingDiceSet() const { return _updatingDiceSet; }
  /// Appends the edited set when it is new, stores the list and, when the set is active, shows its
  /// new look on the dice. When the file cannot be written: logs it, sends no event and returns
  /// false; the editor's set stays out of the list and its edit open (a retry saves it), the
  /// randomizer's stays in the list.
  bool EndUpdate(bool fromRandom);
  /// Drops the edit (the editor has already undone its changes); nothing is stored.
  void CancelUpdate();
  /// Removes `diceSet` (by identity); the first set becomes active if it was. The remembered
  /// position follows the active set to its new place. False when the file could not be written
  /// (logged; the set stays deleted in memory).
  bool Delete(const DiceSetPtr& diceSet);
  /// Puts a deleted set back at `index` (clamped), active again if `active`, as an Undo does; no
  /// event. False when the file could not be written (logged).
  bool Restore(DiceSetPtr diceSet, int index, bool active);

  /// Position of `diceSet` in the list (by identity), or -1.
  [[nodiscard]] int IndexOf(const DiceSetPtr& diceSet) const;

  ~DiceSetController() override;
  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceSetController();
  bool SaveOrLog();
  void StorePosition();

  std::unique_ptr<DiceSetRepository> _diceSetRepository;
  std::vector<DiceSetPtr> _sets;
  DiceSetPtr _activeDiceSet;
  DiceSetPtr _updatingDiceSet;
  DiceCustomizationController* _diceCustomizationController = nullptr;
};

}  // namespace tumbo
