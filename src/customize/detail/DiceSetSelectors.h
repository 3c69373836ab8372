#pragma once
// The dice-set editor's controls: the row of die buttons (DiceSelector with its DiceIndexButtons:
// one die or, with index -1, all six), the two colour buttons (DiceColorSelector) and the row of
// effect buttons (EffectSelector with its EffectButtons).

#include <map>

#include <glm/vec4.hpp>

#include "records/DiceSetRecords.h"
#include "platform/host/Event.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

class ColorPopup;
class DiceIcon;
class Image;

class DiceIndexButton final : public Component {
 public:
  /// -1: all dice; 0..5: one die.
  int index = 0;
  Event<int> OnClickedListener;

  void SetDiceMaterial(DiceMaterialPtr diceMaterial);
  void SetSelected(bool selected);
  [[nodiscard]] bool IsSelected() const { return _selected; }
  void OnClick() { OnClickedListener.Invoke(index); }

  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceIndexButton() = default;
  void Repaint();

  DiceIcon* _diceIcon = nullptr;
  DiceMaterialPtr _diceMaterial;
  bool _selected = false;
  Image* _selectImage = nullptr;
  glm::vec4 _selectedColor{1.0f, 1.0f, 1.0f, 0.16f};
  glm::vec4 _unselectedColor{0.0f, 0.0f, 0.0f, 0.0f};
};

class DiceSelector final : public Component {
 public:
  DiceSetPtr diceSet;
  /// Raised with the die tapped, 0 for the all-dice button.
  Event<int> OnDiceSelectedListener;
  int activeIndex = 0;

  [[nodiscard]] bool AllDiceSelected() const { return _allDiceSelected; }
  void SetActiveIndex(int index, bool broadcast);
  void OnDiceButtonClicked(int index) { SetActiveIndex(index, true); }
  void SetAllDiceSelected(bool broadcast) { SetActiveIndex(-1, broadcast); }
  /// Die buttons 0 to 5 show materials 0 to 5 of the set.
  void UpdateAllButtons();
  /// All buttons with all dice selected, else the active die's.
  void UpdateRelevantButtons();
  [[nodiscard]] DiceIndexButton* Button(int index) const;

  /// Collects the buttons and listens to them.
  void OnCreated() override;
  void OnFirstActive() override { SetActiveIndex(-1, false); }

 private:
  friend class SceneObject;
  DiceSelector() = default;

  std::map<int, DiceIndexButton*> _indexButtons;
  bool _allDiceSelected = false;
};

class DiceColorSelector final : public Component {
 public:
  ComponentRef<ColorPopup> colorPopup;
  ComponentRef<Image> primaryPreview;
  ComponentRef<Image> secondaryPreview;
  Event<glm::vec4> OnPrimaryColorChangedListener;
  Event<glm::vec4> OnSecondaryColorChangedListener;

  void SetPrimaryColor(glm::vec4 color, bool apply);
  void SetSecondaryColor(glm::vec4 color, bool apply);
  void SetColors(glm::vec4 primaryColor, glm::vec4 secondaryColor);
  /// Off: the primary colour becomes its pure hue and its popup offers the hue ring only.
  void EnablePrimarySaturation(bool enableSaturation, bool apply);
  [[nodiscard]] bool PrimarySaturationEnabled() const { return _primarySaturationEnabled; }
  [[nodiscard]] glm::vec4 Primary() const { return _primary; }
  [[nodiscard]] glm::vec4 Secondary() const { return _secondary; }

  void OnPrimaryButtonClicked();
  void OnSecondaryButtonClicked();
  void OpenColorPopup(glm::vec4 color, bool enableSaturation);
  void OnColorChanged(glm::vec4 color);
  void OnColorPopupClosed(glm::vec4 color);

  /// Finds the colour popup ("ColorPopup") when the scene did not set it.
  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceColorSelector() = default;

  bool _updatingPrimary = true;
  glm::vec4 _primary{1.0f};
  glm::vec4 _secondary{0.0f, 0.0f, 0.0f, 1.0f};
  bool _primarySaturationEnabled = true;
  SubscriptionHandle _changed, _closed;
};

class EffectButton final : public Component {
 public:
  DiceEffect effect = DiceEffect::Plain;
  Event<DiceEffect> OnClickedListener;

  void Select();
  void Unselect();
  [[nodiscard]] bool IsSelected() const { return _selected; }
  void OnClick() { OnClickedListener.Invoke(effect); }

  void OnCreated() override;
  void OnFirstActive() override { Repaint(); }

 private:
  friend class SceneObject;
  EffectButton() = default;
  void Repaint();

  Image* _selectImage = nullptr;
  glm::vec4 _selectedColor{1.0f, 1.0f, 1.0f, 0.16f};
  glm::vec4 _unselectedColor{0.0f, 0.0f, 0.0f, 0.0f};
  bool _selected = false;
};

class EffectSelector final : public Component {
 public:
  Event<DiceEffect> OnDiceEffectSelectedListener;
  DiceEffect activeEffect = DiceEffect::Plain;

  /// Runs even for the effect already active.
  void SetEffect(DiceEffect effect, bool broadcast);
  void OnEffectButtonClicked(DiceEffect effect) { SetEffect(effect, true); }
  [[nodiscard]] EffectButton* Button(DiceEffect effect) const;

  /// Collects the buttons and listens to them.
  void OnCreated() override;
  /// Shows the active effect's button selected and the others not.
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  EffectSelector() = default;
  std::map<DiceEffect, EffectButton*> _effectButtons;
};

}  // namespace tumbo
