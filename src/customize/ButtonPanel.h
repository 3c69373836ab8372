#pragma once
// The interface-colour screen: one button per colour role opens the colour popup for it; while
// the user drags, only an example element shows the colour, and every themed control of the role
// repaints when the colour is confirmed. A reset button brings back the three default colours.
// Its look: ButtonPanelLayout.cpp.

#include <string_view>

#include <glm/vec4.hpp>

#include "look/UiColor.h"
#include "platform/host/Event.h"
#include "shell/Openable.h"
#include "shell/UiKit.h"

namespace tumbo {

class ColorPopup;
class CustomizableGraphic;
class UIController;
class UiCustomizationController;
struct ScreenEntry;

class ButtonPanel final : public Openable {
 public:
  static void Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette);

  /// Shown while a colour is chosen, painted with it.
  ComponentRef<CustomizableGraphic> exampleGraphic;
  ComponentRef<ColorPopup> colorPopup;

  [[nodiscard]] UiScreen GetUiScreen() const override { return UiScreen::Button; }
  void OnOpening() override { _dirty = false; }

  /// `key` names a role ("PRIMARY", "ACCENT", "WARN"); any other text means WARN.
  void OnUiColorButtonClicked(std::string_view key);
  void OnUiColorButtonClicked(UiColor uiColor);
  void OnColorChanged(glm::vec4 color);
  void OnColorSelected(glm::vec4 color);
  void OnResetButtonClicked();
  /// Logs the three colours when one was confirmed since the screen opened, then goes back.
  void OnBackButtonClicked();
  /// Escape confirms an open colour popup, else leaves as the back button does.
  void GoBack() override;

  void OnCreated() override;

 private:
  friend class SceneObject;
  ButtonPanel() = default;

  UiCustomizationController* _uiCustomizationController = nullptr;
  UiColor _colorBeingUpdated = UiColor::WARN;
  UIController* _uiController = nullptr;
  bool _dirty = false;
  SubscriptionHandle _changed, _selected;
};

}  // namespace tumbo
