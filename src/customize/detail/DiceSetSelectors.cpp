/*
 * Runs the editor's controls for choosing a die, its two colours and its effect. The die and
 * effect selectors collect their buttons into maps and listen to them; a click goes through the
 * selector's setter, which moves the selected look from the old button to the new one and raises
 * the selector's event. The colour selector opens the colour popup and sends its changes to
 * whichever colour was being edited. Passing false for broadcast or apply updates the controls
 * silently, so values can be loaded without being reported back as edits.
 */
#include "customize/detail/DiceSetSelectors.h"

#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "customize/ColorPopup.h"
#include "customize/detail/DiceIcon.h"

namespace tumbo {

// A material given before the icon was found is passed on here.
void DiceIndexButton::OnCreated() {
  _selectImage = Object().GetComponent<Image>();
  _diceIcon = Object().GetComponentInChildren<DiceIcon>(true);
  if (_diceIcon && _diceMaterial) _diceIcon->SetDiceMaterial(_diceMaterial);
  Repaint();
}

void DiceIndexButton::SetDiceMaterial(DiceMaterialPtr diceMaterial) {
  _diceMaterial = std::move(diceMaterial);
  if (_diceIcon) _diceIcon->SetDiceMaterial(_diceMaterial);
  Repaint();
}

void DiceIndexButton::SetSelected(bool selected) {
  _selected = selected;
  Log::Info("Setting " + std::to_string(index) + " selected " + (selected ? "True" : "False"));
  Repaint();
}

void DiceIndexButton::Repaint() {
  if (_selectImage) _selectImage->color = _selected ? _selectedColor : _unselectedColor;
}

void DiceSelector::OnCreated() {
  for (DiceIndexButton* b : Object().GetComponentsInChildren<DiceIndexButton>(true)) {
    // The button's index is read once, so it must be set before this runs. If two buttons share an
    // index, the later one takes the map entry, though clicks from both are still heard.
    _indexButtons[b->index] = b;
    b->OnClickedListener.Subscribe(*this, [this](int i) { OnDiceButtonClicked(i); });
  }
}

DiceIndexButton* DiceSelector::Button(int index) const {
  auto it = _indexButtons.find(index);
  return it == _indexButtons.end() ? nullptr : it->second;
}

// Choosing the index that is already active does nothing and raises no event, even with broadcast.
void DiceSelector::SetActiveIndex(int index, bool broadcast) {
  if (index == activeIndex) return;
  if (DiceIndexButton* old = Button(activeIndex)) old->SetSelected(false);
  activeIndex = index;
  if (DiceIndexButton* now = Button(index)) now->SetSelected(true);
  // Set before the event, because listeners are told 0 for the all-dice button (-1) and can tell
  // it from die 0 only by asking AllDiceSelected.
  _allDiceSelected = index == -1;
  if (broadcast && OnDiceSelectedListener.HasListeners()) OnDiceSelectedListener.Invoke(index == -1 ? 0 : index);
}

void DiceSelector::UpdateAllButtons() {
  if (!diceSet) return;
  // Stops at the shorter of the dice count and the material list, so a set with too few materials
  // leaves the remaining buttons as they were.
  for (int i = 0; i < kDiceInSet && i < static_cast<int>(diceSet->diceMaterials.size()); ++i)
    if (DiceIndexButton* b = Button(i)) b->SetDiceMaterial(diceSet->diceMaterials[static_cast<std::size_t>(i)]);
}

// With one die selected just its button is refreshed, and an index outside the material list is
// passed over.
void DiceSelector::UpdateRelevantButtons() {
  if (!diceSet) return;
  if (_allDiceSelected) {
    UpdateAllButtons();
  } else if (DiceIndexButton* b = Button(activeIndex);
             b && activeIndex >= 0 && activeIndex < static_cast<int>(diceSet->diceMaterials.size())) {
    b->SetDiceMaterial(diceSet->diceMaterials[static_cast<std::size_t>(activeIndex)]);
  }
}

void DiceColorSelector::OnCreated() {
  if (!colorPopup) colorPopup = GetScene().FindComponent<ColorPopup>(ColorPopup::kObjectName);
}

// The stored colour and the swatch change in either case; apply decides only whether listeners
// hear of it.
void DiceColorSelector::SetPrimaryColor(glm::vec4 color, bool apply) {
  _primary = color;
  if (Image* swatch = primaryPreview.Get()) swatch->color = color;
  if (apply && OnPrimaryColorChangedListener.HasListeners()) OnPrimaryColorChangedListener.Invoke(color);
}

void DiceColorSelector::SetSecondaryColor(glm::vec4 color, bool apply) {
  _secondary = color;
  if (Image* swatch = secondaryPreview.Get()) swatch->color = color;
  if (apply && OnSecondaryColorChangedListener.HasListeners()) OnSecondaryColorChangedListener.Invoke(color);
}

void DiceColorSelector::SetColors(glm::vec4 primaryColor, glm::vec4 secondaryColor) {
  SetPrimaryColor(primaryColor, false);
  SetSecondaryColor(secondaryColor, false);
}

void DiceColorSelector::EnablePrimarySaturation(bool enableSaturation, bool apply) {
  _primarySaturationEnabled = enableSaturation;
  // Keeps the hue and raises saturation and value to full: (0.5, 0.25, 0.25) has a red hue and
  // becomes (1, 0, 0). The earlier colour is not kept, so enabling saturation again does not bring
  // it back.
  if (!enableSaturation) SetPrimaryColor(HsvToRgb(RgbToHsv(_primary).x, 1.0f, 1.0f), apply);
}

void DiceColorSelector::OnPrimaryButtonClicked() {
  // Both colours share one change handler, and this flag tells it which of them to update.
  _updatingPrimary = true;
  OpenColorPopup(_primary, _primarySaturationEnabled);
}

void DiceColorSelector::OnSecondaryButtonClicked() {
  _updatingPrimary = false;
  OpenColorPopup(_secondary, true);
}

void DiceColorSelector::OpenColorPopup(glm::vec4 color, bool enableSaturation) {
  ColorPopup* popup = colorPopup.Get();
  TUMBO_ASSERT(popup, "the dice colour buttons need the colour popup");
  if (!popup->Open(color, enableSaturation)) return;
  // Subscribed per opening and cancelled on closing, so that changes made while the popup serves
  // another control do not reach this one.
  _changed = popup->AddOnColorChanged(*this, [this](glm::vec4 c) { OnColorChanged(c); });
  _closed = popup->AddOnColorSelected(*this, [this](glm::vec4 c) { OnColorPopupClosed(c); });
}

// Applies at once, so listeners follow the colour while the popup is still open.
void DiceColorSelector::OnColorChanged(glm::vec4 color) {
  if (_updatingPrimary)
    SetPrimaryColor(color, true);
  else
    SetSecondaryColor(color, true);
}

void DiceColorSelector::OnColorPopupClosed(glm::vec4) {
  // The colour itself came with the last change.
  _changed.Cancel();
  // This ends the subscription whose callback is running; the next opening makes both anew.
  _closed.Cancel();
}

void EffectButton::OnCreated() {
  _selectImage = Object().GetComponent<Image>();
}

void EffectButton::Select() {
  _selected = true;
  Repaint();
}

void EffectButton::Unselect() {
  _selected = false;
  Repaint();
}

void EffectButton::Repaint() {
  if (_selectImage) _selectImage->color = _selected ? _selectedColor : _unselectedColor;
}

void EffectSelector::OnCreated() {
  for (EffectButton* b : Object().GetComponentsInChildren<EffectButton>(true)) {
    _effectButtons[b->effect] = b;
    b->OnClickedListener.Subscribe(*this, [this](DiceEffect e) { OnEffectButtonClicked(e); });
  }
}

// Repaints from activeEffect, so an effect written straight to that field before the first showing
// is picked up.
void EffectSelector::OnFirstActive() {
  for (auto& [effect, button] : _effectButtons) button->Unselect();
  if (EffectButton* b = Button(activeEffect)) b->Select();
}

EffectButton* EffectSelector::Button(DiceEffect effect) const {
  auto it = _effectButtons.find(effect);
  return it == _effectButtons.end() ? nullptr : it->second;
}

// Unselecting comes first: when the effect is already active, old and new are the same button, and
// it must end up selected.
void EffectSelector::SetEffect(DiceEffect effect, bool broadcast) {
  if (EffectButton* old = Button(activeEffect)) old->Unselect();
  activeEffect = effect;
  if (EffectButton* now = Button(effect)) now->Select();
  if (broadcast && OnDiceEffectSelectedListener.HasListeners()) OnDiceEffectSelectedListener.Invoke(effect);
}

}  // namespace tumbo
