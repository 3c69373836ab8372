/*
 * Builds the cards of the dice-set list and keeps them in step with the controller that owns the
 * sets. Refresh throws the old cards away and instantiates one per set from the template; a card
 * hands its presses, together with its set, to its listener, which is the adapter. Activate moves
 * the highlight and tells the controller without rebuilding, while Delete and its undo change the
 * sets and then rebuild. Refresh needs the card template assigned and the controller found by
 * OnCreated. Card pointers taken from the adapter are good only until the next Refresh.
 */
#include "customize/detail/DiceSetDisplay.h"

#include "look/DiceSetController.h"
#include "platform/host/Assert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TouchTarget.h"
#include "customize/detail/DiceIcon.h"
#include "shell/CardList.h"
#include "shell/CustomizableGraphic.h"
#include "shell/MessageBar.h"

namespace tumbo {

using Layout::Anchor;

// The returned template holds its own copy of the palette, so it can be kept and run long after
// the caller's palette is gone. OnCreated finds the parts again by the object names given here, so
// a name must be changed in both places.
Template DiceSetDisplay::MakeTemplate(const UiPalette& palette) {
  return [palette](SceneObject& card) {
    auto& rect = card.AddComponent<RectTransform>();
    rect.SetAnchors({0, 1}, {1, 1});
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {0, kHeight};
    auto& display = card.AddComponent<DiceSetDisplay>();
    // The highlight: a ring in the primary colour around the background, shown on the active set
    // (a child of its own, so that what is shown can be asked by name).
    SceneObject& ring = UiKit::Fill(card, "Highlight");
    // The ring must not catch taps itself: on the active card it would otherwise compete with the
    // background for them.
    UiKit::Panel(ring, {1, 1, 1, 1}, 26).raycastTarget = false;
    ring.AddComponent<CustomizableGraphic>().uiColor = UiColor::PRIMARY;
    ring.SetActive(false);
    auto& tap = card.AddComponent<Button>();
    tap.transition = Transition::None;
    tap.onClick.Subscribe(display, [&display] { display.OnActivateButtonClicked(); });

    SceneObject& back = UiKit::Element(card, "Background");
    Layout::Fill(back, {.left = 4, .right = 4, .top = 8, .bottom = 8});
    // The background takes the card's taps (the highlight is off on most cards), a finger high.
    UiKit::Panel(back, palette.surface, 22).minHitSize = kMinTouchSize;

    SceneObject& icons = UiKit::Element(card, "DiceSetIcons");
    auto& iconsRect = UiKit::RectOf(icons);
    iconsRect.SetAnchors({0, 0}, {1, 1});
    iconsRect.pivot = {0, 0.5f};
    // The row stretches with the card but stays 220 units narrower, and starts 18 from the left
    // edge. That leaves 220 - 18 = 202 units free on the right for the two buttons.
    iconsRect.sizeDelta = {-220, 0};
    iconsRect.anchoredPosition = {18, 0};
    DiceSetIcons::Build(icons, 58);

    SceneObject& edit = UiKit::Element(card, "EditButton");
    // A finger's width from delete, centre to centre: their presses never meet.
    Layout::Pin(edit, Anchor::Right, {70, 70}, {22 + kMinTouch, 0});
    UiKit::IconButton(edit, "edit", palette.control, palette.text, 36).onClick.Subscribe(display, [&display] {
      display.OnEditButtonClicked();
    });
    SceneObject& del = UiKit::Element(card, "DeleteButton");
    Layout::Pin(del, Anchor::Right, {70, 70}, {22, 0});
    UiKit::IconButton(del, "delete_outline", palette.control, palette.text, 36).onClick.Subscribe(display, [&display] {
      display.OnDeleteButtonClicked();
    });
  };
}

// A part that is not found leaves its pointer null, and the methods below check for that before
// use. A set given before this point was only stored, so it is shown now.
void DiceSetDisplay::OnCreated() {
  if (SceneObject* ring = Object().FindDescendant("Highlight")) _highlightImage = ring->GetComponent<Image>();
  if (SceneObject* e = Object().FindDescendant("EditButton")) _editButton = e->GetComponent<Button>();
  if (SceneObject* d = Object().FindDescendant("DeleteButton")) _deleteButton = d->GetComponent<Button>();
  if (SceneObject* icons = Object().FindDescendant("DiceSetIcons")) _diceSetIcons = icons->GetComponent<DiceSetIcons>();
  if (_diceSet) UpdateViews();
}

// Until OnCreated has found the icons the set is just remembered; OnCreated then does the update.
void DiceSetDisplay::SetDiceSet(DiceSetPtr diceSet) {
  _diceSet = std::move(diceSet);
  if (_diceSetIcons) UpdateViews();
}

void DiceSetDisplay::UpdateViews() {
  if (!_diceSet) return;
  // Built-in sets cannot be changed: their buttons stay in view, greyed and taking no presses.
  if (_editButton) _editButton->SetInteractable(!_diceSet->immutable);
  if (_deleteButton) _deleteButton->SetInteractable(!_diceSet->immutable);
  if (_diceSetIcons) _diceSetIcons->SetDiceSet(_diceSet);
}

// Switches the ring's whole object rather than the image, which is why IsHighlighted asks the
// object's own active flag. That flag still answers correctly while a parent of the card is
// hidden.
void DiceSetDisplay::SetHighlighted(bool highlighted) {
  if (_highlightImage) _highlightImage->Object().SetActive(highlighted);
}

bool DiceSetDisplay::IsHighlighted() const { return _highlightImage && _highlightImage->Object().ActiveSelf(); }

// Without a listener a press does nothing. The same holds for the edit and delete presses below.
void DiceSetDisplay::OnActivateButtonClicked() {
  if (_listener) _listener->Activate(_diceSet);
}
void DiceSetDisplay::OnEditButtonClicked() {
  if (_listener) _listener->Edit(_diceSet);
}
void DiceSetDisplay::OnDeleteButtonClicked() {
  if (_listener) _listener->Delete(_diceSet);
}

void DiceSetOverviewAdapter::OnCreated() {
  _diceSetController = GetScene().FindComponent<DiceSetController>(DiceSetController::kObjectName);
  _rect = Object().GetComponent<RectTransform>();
  _parentRect = _rect ? _rect->ParentRect() : nullptr;
}

// Looks up by the DiceSetPtr itself, not by the contents of the set.
DiceSetDisplay* DiceSetOverviewAdapter::DisplayOf(const DiceSetPtr& diceSet) const {
  auto it = _displays.find(diceSet);
  return it == _displays.end() ? nullptr : it->second;
}

void DiceSetOverviewAdapter::Refresh() {
  TUMBO_ASSERT(_diceSetController, "the dice-set list needs a \"DiceSetController\" in the scene");
  TUMBO_ASSERT(diceSetDisplayTemplate, "the dice-set list needs a card template");
  const std::vector<DiceSetPtr> sets = _diceSetController->GetSets();
  const float h = _parentRect ? _parentRect->Size().y : 0.0f;
  const float H = static_cast<float>(sets.size()) * DiceSetDisplay::kHeight;
  // The content is centred on the viewport vertically (anchors at its middle): at least as tall
  // as the viewport, its top on the viewport's top.
  if (h > H) {
    _rect->sizeDelta.y = h;
  } else {
    _rect->sizeDelta.y = H;
    // Content centred on the viewport would stick out (H - h) / 2 above its top, so it is moved
    // down by that much. Eight sets give H = 800; in a viewport 600 high the shift is -100, and
    // the first card starts at the top edge.
    _rect->anchoredPosition = {0, -(H - h) * 0.5f};
  }
  for (auto& [set, display] : _displays) {
    // Switched off first, so that an old card is out of view beside the new ones whenever its
    // destruction takes effect.
    display->Object().SetActive(false);
    GetScene().Destroy(display->Object());
  }
  // The map holds plain pointers to the cards just destroyed, so it has to be emptied before
  // anything looks a card up.
  _displays.clear();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    SceneObject& card = GetScene().Instantiate(diceSetDisplayTemplate, "DiceSet" + std::to_string(i), &Object());
    auto& rect = card.RequireComponent<RectTransform>();
    // Cards hang from the top edge by their centre, hence the half: card 0 sits at -50, card 2 at
    // -250.
    rect.anchoredPosition = {0, -(static_cast<float>(i) + 0.5f) * DiceSetDisplay::kHeight};
    auto& display = card.RequireComponent<DiceSetDisplay>();
    _displays[sets[i]] = &display;
    display.SetListener(this);
    display.SetDiceSet(sets[i]);
  }
  // New cards start with the highlight off, so one card at most needs switching. If the active set
  // has no card, none is lit.
  if (DiceSetDisplay* active = DisplayOf(_diceSetController->GetActiveDiceSet())) active->SetHighlighted(true);
}

// The old card is found through the controller's active set, so this must happen before
// SetActiveDiceSet. Tapping the card that is already active turns its ring off and on again, which
// leaves it lit.
void DiceSetOverviewAdapter::Activate(DiceSetPtr diceSet) {
  if (DiceSetDisplay* old = DisplayOf(_diceSetController->GetActiveDiceSet())) old->SetHighlighted(false);
  if (DiceSetDisplay* now = DisplayOf(diceSet)) now->SetHighlighted(true);
  _diceSetController->SetActiveDiceSet(diceSet);
}

void DiceSetOverviewAdapter::Edit(DiceSetPtr diceSet) { OnDiceSetEditListener.Invoke(diceSet); }

// Position and active state are read before the deletion because the undo needs them and the
// controller's sets change with it. A set the controller does not know is ignored.
void DiceSetOverviewAdapter::Delete(DiceSetPtr diceSet) {
  const int index = _diceSetController->IndexOf(diceSet);
  if (index < 0) return;
  const bool wasActive = diceSet == _diceSetController->GetActiveDiceSet();
  const bool saved = _diceSetController->Delete(diceSet);
  // Rebuilds whether or not the save worked, so the list shows what the controller now holds.
  // After a failed save there is a message but neither a closing gap nor an undo.
  Refresh();
  MessageBar* bar = MessageBar::Find(GetScene());
  if (!saved) {
    if (bar) bar->Tell(DiceSetController::kNotSavedMessage);
    return;
  }
  std::vector<SceneObject*> cards;
  // Goes through the controller's order, since the map is sorted by its keys and not by place in
  // the list. Refresh has just made a card for each of these sets, so the lookup finds one.
  for (const DiceSetPtr& set : _diceSetController->GetSets()) cards.push_back(&DisplayOf(set)->Object());
  CardList::CloseGap(Object(), cards, static_cast<std::size_t>(index), DiceSetDisplay::kHeight);
  if (!bar) return;
  // The undo may be pressed after the list is gone, so the callback holds a reference it can test
  // instead of a bare this.
  ComponentRef<DiceSetOverviewAdapter> self(this);
  bar->Offer("Dice set deleted", [self, diceSet, index, wasActive] {
    DiceSetOverviewAdapter* list = self.Get();
    if (!list) return;
    // Puts the set back at its old index, and makes it active again if it was. The rebuild follows
    // even when restoring reports failure.
    const bool restored = list->_diceSetController->Restore(diceSet, index, wasActive);
    list->Refresh();
    if (!restored)
      if (MessageBar* b = MessageBar::Find(list->GetScene())) b->Tell(DiceSetController::kNotSavedMessage);
  });
}

}  // namespace tumbo
