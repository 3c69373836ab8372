#pragma once
// The dice-set editor: a row of die buttons picks one die or all six, two colour buttons open the
// colour popup for the body and the pips, a row of effect buttons sets the surface, and an
// example die shows the material of the die picked (die 0 for all). Edits go straight into the
// set's materials; save keeps them (the table takes the look if the set is active), exit and
// Escape put back exactly the set as it was when the screen opened. Its look:
// DiceSetInputPanelLayout.cpp.

#include <vector>

#include <glm/vec4.hpp>

#include "records/DiceSetRecords.h"
#include "shell/Openable.h"
#include "shell/UiKit.h"

namespace tumbo {

class DiceColorSelector;
class DiceCustomizationController;
class DiceSelector;
class DiceSetController;
class EffectSelector;
class ExampleDie;
class RectTransform;
class UIController;
struct ScreenEntry;

class DiceSetInputPanel final : public Openable {
 public:
  using UpdateDiceMaterial = std::function<void(DiceMaterial& material)>;

  static void Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette);

  ComponentRef<DiceSelector> diceSelector;
  ComponentRef<DiceColorSelector> diceColorSelector;
  ComponentRef<EffectSelector> effectSelector;
  /// The part of the screen the example die shows through.
  ComponentRef<RectTransform> exampleWindow;
  DiceSetPtr diceSet;

  [[nodiscard]] UiScreen GetUiScreen() const override { return UiScreen::DiceSetInput; }
  void OnOpening() override;
  void OnSaveButtonClicked();
  void OnExitButtonClicked();
  /// Escape confirms an open colour popup, else leaves as the exit button does: the set goes back
  /// to how it was.
  void GoBack() override;

  void OnDiceSelected(int index);
  void onEffectEffectSelected(DiceEffect effect);
  void applyPrimaryDiceColor(glm::vec4 color);
  void applySecondaryDiceColor(glm::vec4 color);
  void updateMaterials(const UpdateDiceMaterial& update);
  /// The same hue at full saturation and value.
  [[nodiscard]] static glm::vec4 GetSaturatedColor(glm::vec4 color);
  void UpdateExample();

  [[nodiscard]] ExampleDie* Example() const { return _exampleDice; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceSetInputPanel() = default;
  /// The selectors show die `index` without raising anything.
  void ShowDie(int index);

  ExampleDie* _exampleDice = nullptr;
  DiceSetController* _diceSetController = nullptr;
  DiceCustomizationController* _diceCustomizationController = nullptr;
  UIController* _uiController = nullptr;
  std::vector<DiceMaterialPtr> _originalMaterials;
};

}  // namespace tumbo
