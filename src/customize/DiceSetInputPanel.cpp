/*
 * Edits one dice set in place, with an example die that follows each change. OnOpening fetches the
 * set from the DiceSetController and copies its materials; the selectors then report choices,
 * which updateMaterials writes to one die or to all. Saving ends the controller's update, while
 * leaving puts the copies back and cancels it. Both then drop diceSet, and a null diceSet turns
 * the editing methods into no-ops.
 */
#include "customize/DiceSetInputPanel.h"

#include "look/DiceCustomizationController.h"
#include "look/DiceSetController.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/ui/ColorPicker.h"
#include "customize/ColorPopup.h"
#include "customize/detail/DiceSetSelectors.h"
#include "customize/detail/ExampleDie.h"
#include "shell/MessageBar.h"
#include "shell/UIController.h"

namespace tumbo {

void DiceSetInputPanel::OnCreated() {
  Scene& scene = GetScene();
  _diceSetController = &scene.RequireComponent<DiceSetController>(DiceSetController::kObjectName);
  _diceCustomizationController =
      &scene.RequireComponent<DiceCustomizationController>("DiceCustomizationController");
  _uiController = &scene.RequireComponent<UIController>(UIController::kObjectName);
  // Checked before the lines below, which dereference these pointers.
  TUMBO_ASSERT(diceSelector && diceColorSelector && effectSelector && exampleWindow,
               "the dice-set editor needs its three selectors and the example's window");
  _exampleDice = &ExampleDie::Create(scene, *exampleWindow);
  diceSelector->OnDiceSelectedListener.Subscribe(*this, [this](int i) { OnDiceSelected(i); });
  diceColorSelector->OnPrimaryColorChangedListener.Subscribe(*this, [this](glm::vec4 c) { applyPrimaryDiceColor(c); });
  diceColorSelector->OnSecondaryColorChangedListener.Subscribe(*this,
                                                               [this](glm::vec4 c) { applySecondaryDiceColor(c); });
  effectSelector->OnDiceEffectSelectedListener.Subscribe(*this, [this](DiceEffect e) { onEffectEffectSelected(e); });
}

void DiceSetInputPanel::OnOpening() {
  diceSet = _diceSetController->GetUpdatingDiceSet();
  // Emptied before the null check, so copies from an earlier set never linger when there is
  // nothing to edit.
  _originalMaterials.clear();
  if (!diceSet) {
    Log::Error("The dice-set editor opened without a set to edit");
    return;
  }
  // Copies the materials themselves, not just the pointers: updateMaterials changes the objects
  // behind those pointers, and shared ones would lose their old values. The handlers replace a
  // material's colour pointer rather than altering the colour it points to.
  for (const DiceMaterialPtr& m : diceSet->diceMaterials) _originalMaterials.push_back(std::make_shared<DiceMaterial>(*m));
  diceSelector->diceSet = diceSet;
  diceSelector->UpdateAllButtons();
  // No single die is active after this, so the controls and the example are filled explicitly
  // below, starting from the first die.
  diceSelector->SetActiveIndex(-1, false);
  ShowDie(0);
  UpdateExample();
}

// Loads one die's colours and effect into the controls. An index outside the set, such as -1 or 6
// in a set of six, leaves them as they are.
void DiceSetInputPanel::ShowDie(int index) {
  if (!diceSet || index < 0 || index >= static_cast<int>(diceSet->diceMaterials.size())) return;
  const DiceMaterial& m = *diceSet->diceMaterials[static_cast<std::size_t>(index)];
  diceColorSelector->SetPrimaryColor(m.primaryColor->ToColor(), false);
  diceColorSelector->SetSecondaryColor(m.secondaryColor->ToColor(), false);
  diceColorSelector->EnablePrimarySaturation(m.effect != DiceEffect::Glow, false);
  effectSelector->SetEffect(m.effect, false);
}

void DiceSetInputPanel::OnSaveButtonClicked() {
  // Without a set EndUpdate is skipped and the screen just closes. On failure the return comes
  // before diceSet is cleared, so the edits stay available.
  if (diceSet && !_diceSetController->EndUpdate(false)) {
    // Not stored: the editor keeps the set as it is for another try; the owner logged why.
    if (MessageBar* bar = MessageBar::Find(GetScene())) bar->Tell(DiceSetController::kNotSavedMessage);
    return;
  }
  diceSet = nullptr;
  _uiController->SwitchPanel(UiScreen::DiceSetInput, UiScreen::Customization, false, nullptr);
}

void DiceSetInputPanel::OnExitButtonClicked() {
  if (diceSet) {
    // The edits were written straight into the set, so dropping the pointer alone would leave them
    // there.
    diceSet->diceMaterials = _originalMaterials;
    _diceSetController->CancelUpdate();
  }
  diceSet = nullptr;
  _uiController->SwitchPanel(UiScreen::DiceSetInput, UiScreen::Customization, false, nullptr);
}

void DiceSetInputPanel::GoBack() {
  // An open colour popup takes the key press and is confirmed, not cancelled; the editor itself
  // closes on the next one.
  if (diceColorSelector && diceColorSelector->colorPopup && diceColorSelector->colorPopup->ConfirmIfOpen()) return;
  OnExitButtonClicked();
}

void DiceSetInputPanel::OnDiceSelected(int index) {
  ShowDie(index);
  UpdateExample();
}

// Applies the change to every die when all are selected, otherwise to the active one. With
// neither, nothing changes.
void DiceSetInputPanel::updateMaterials(const UpdateDiceMaterial& update) {
  if (!diceSet) return;
  if (diceSelector->AllDiceSelected()) {
    for (const DiceMaterialPtr& m : diceSet->diceMaterials) update(*m);
  } else if (diceSelector->activeIndex >= 0 && diceSelector->activeIndex < static_cast<int>(diceSet->diceMaterials.size())) {
    update(*diceSet->diceMaterials[static_cast<std::size_t>(diceSelector->activeIndex)]);
  }
}

// Keeps only the hue and raises saturation and value to 1: the dull red (0.5, 0.25, 0.25) has hue
// 0 and becomes (1, 0, 0).
glm::vec4 DiceSetInputPanel::GetSaturatedColor(glm::vec4 color) { return HsvToRgb(RgbToHsv(color).x, 1.0f, 1.0f); }

void DiceSetInputPanel::applyPrimaryDiceColor(glm::vec4 color) {
  const ColorPtr plain = SerializableColor::FromColor(color);
  const ColorPtr saturated = SerializableColor::FromColor(GetSaturatedColor(color));
  // Chosen for each die, because a selection of all dice can mix glowing and other effects: the
  // same pick is stored saturated in one and unchanged in another.
  updateMaterials([&](DiceMaterial& m) { m.primaryColor = m.effect == DiceEffect::Glow ? saturated : plain; });
  diceSelector->UpdateRelevantButtons();
  UpdateExample();
}

void DiceSetInputPanel::applySecondaryDiceColor(glm::vec4 color) {
  const ColorPtr plain = SerializableColor::FromColor(color);
  // Stored as picked even for glowing dice; only the primary colour is forced to full saturation.
  updateMaterials([&](DiceMaterial& m) { m.secondaryColor = plain; });
  diceSelector->UpdateRelevantButtons();
  UpdateExample();
}

void DiceSetInputPanel::onEffectEffectSelected(DiceEffect effect) {
  updateMaterials([&](DiceMaterial& m) {
    m.effect = effect;
    // Keeps the rule that a glowing die has a fully saturated primary colour. The previous colour
    // is overwritten, so choosing another effect later does not bring it back.
    if (effect == DiceEffect::Glow) m.primaryColor = SerializableColor::FromColor(GetSaturatedColor(m.primaryColor->ToColor()));
  });
  diceColorSelector->EnablePrimarySaturation(effect != DiceEffect::Glow, false);
  diceSelector->UpdateRelevantButtons();
  UpdateExample();
}

void DiceSetInputPanel::UpdateExample() {
  if (!diceSet || diceSet->diceMaterials.empty() || !_exampleDice) return;
  // The first die stands for the whole set when all are selected. If no die is active either, the
  // range check below leaves the example unchanged.
  const int index = diceSelector->AllDiceSelected() ? 0 : diceSelector->activeIndex;
  if (index < 0 || index >= static_cast<int>(diceSet->diceMaterials.size())) return;
  _exampleDice->SetMaterial(_diceCustomizationController->GetDiceMaterial(*diceSet->diceMaterials[static_cast<std::size_t>(index)]));
}

}  // namespace tumbo
