#pragma once
// Stands in for a screen that is not built yet: registered under its UiScreen value like the
// real one, it shows the screen's title and an exit button ("ExitButton") back to the screen it
// is reached from.

#include "shell/Openable.h"

namespace tumbo {

class UIController;

class PlaceholderPanel final : public Openable {
 public:
  /// The screen this stands for, and the one its exit button goes back to.
  UiScreen screen = UiScreen::RuleOverview;
  UiScreen backTo = UiScreen::Main;

  [[nodiscard]] UiScreen GetUiScreen() const override { return screen; }
  void OnOpening() override {}
  void OnExitButtonClicked();

  void OnCreated() override;

 private:
  friend class SceneObject;
  PlaceholderPanel() = default;
  UIController* _uiController = nullptr;
};

}  // namespace tumbo
