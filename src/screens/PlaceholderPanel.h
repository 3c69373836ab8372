#pragma once
// Stands in for a screen that is not built yet: registered under its UiScreen value like the
// real one, it shows the screen's title and an exit button ("ExitButton") back the way the screen
// is reached.

#include "shell/Openable.h"
#include "shell/UiKit.h"

namespace tumbo {

struct ScreenEntry;

class PlaceholderPanel final : public Openable {
 public:
  /// The screen this stands for.
  UiScreen screen = UiScreen::RuleOverview;

  /// Builds the placeholder of `entry` into `screen` (PlaceholderPanelLayout.cpp).
  static void Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette);

  [[nodiscard]] UiScreen GetUiScreen() const override { return screen; }
  void OnOpening() override {}
  void OnExitButtonClicked() { GoBack(); }

 private:
  friend class SceneObject;
  PlaceholderPanel() = default;
};

}  // namespace tumbo
