#pragma once
// The dice sets on the customization screen: one card per set (DiceSetDisplay: the six dice as
// icons, edit and delete buttons, a highlight on the active set) in a scrolling list
// (DiceSetOverviewAdapter) rebuilt from the dice-set owner.

#include <map>
#include <vector>

#include "records/DiceSetRecords.h"
#include "platform/host/Event.h"
#include "platform/host/Scene.h"
#include "platform/host/SceneObject.h"
#include "shell/UiKit.h"

namespace tumbo {

class Button;
class DiceSetController;
class DiceSetIcons;
class Image;
class RectTransform;

class DiceSetDisplay final : public Component {
 public:
  /// What a card asks of the list.
  class IDiceSetDisplayListener {
   public:
    virtual ~IDiceSetDisplayListener() = default;
    virtual void Activate(DiceSetPtr diceSet) = 0;
    virtual void Edit(DiceSetPtr diceSet) = 0;
    virtual void Delete(DiceSetPtr diceSet) = 0;
  };

  /// Height of a card in canvas units.
  static constexpr float kHeight = 100.0f;
  /// The card template: stretched across its parent, kHeight high, its highlight ("Highlight") off.
  static Template MakeTemplate(const UiPalette& palette);

  void SetDiceSet(DiceSetPtr diceSet);
  [[nodiscard]] const DiceSetPtr& GetDiceSet() const { return _diceSet; }
  /// Edit and delete are interactable exactly for sets that are not built in; the icons show the set.
  void UpdateViews();
  void SetListener(IDiceSetDisplayListener* listener) { _listener = listener; }
  void SetHighlighted(bool highlighted);
  [[nodiscard]] bool IsHighlighted() const;

  void OnActivateButtonClicked();
  void OnEditButtonClicked();
  void OnDeleteButtonClicked();

  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceSetDisplay() = default;

  DiceSetPtr _diceSet;
  IDiceSetDisplayListener* _listener = nullptr;
  Button* _editButton = nullptr;
  Button* _deleteButton = nullptr;
  DiceSetIcons* _diceSetIcons = nullptr;
  Image* _highlightImage = nullptr;
};

class DiceSetOverviewAdapter final : public Component, public DiceSetDisplay::IDiceSetDisplayListener {
 public:
  using OnDiceSetEdit = Event<DiceSetPtr>::Handler;

  /// Builds one card under the list's content.
  Template diceSetDisplayTemplate;
  Event<DiceSetPtr> OnDiceSetEditListener;

  /// Rebuilds every card from the dice-set owner and highlights the active set.
  void Refresh();
  void Activate(DiceSetPtr diceSet) override;
  void Edit(DiceSetPtr diceSet) override;
  void Delete(DiceSetPtr diceSet) override;

  /// The card of a set, or nullptr.
  [[nodiscard]] DiceSetDisplay* DisplayOf(const DiceSetPtr& diceSet) const;
  [[nodiscard]] std::size_t Count() const { return _displays.size(); }

  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceSetOverviewAdapter() = default;

  DiceSetController* _diceSetController = nullptr;
  RectTransform* _rect = nullptr;
  RectTransform* _parentRect = nullptr;
  std::map<DiceSetPtr, DiceSetDisplay*> _displays;
};

}  // namespace tumbo
