#pragma once
// Explains the trigger zones to a new user: what they are, where the four are, that a
// half-second press arms one and that nothing on screen shows it. OK closes it; so does a tap
// outside unless it was opened by the tutorial.

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class Popup;

class TriggerExplanationPopup final : public Component {
 public:
  /// Builds the popup "TriggerExplanationPopup" into the popup layer
  /// (TriggerExplanationPopupLayout.cpp).
  static TriggerExplanationPopup& Build(SceneObject& layer, const UiPalette& palette);

  /// Takes the popup on the same object and initialises it. Idempotent.
  void Initialize();
  /// Opened by the tutorial, a tap outside does not close it.
  void Open(bool fromTutorial);
  void OnOkClicked();
  void OnClosedFromOverlay();
  /// From Open until it has closed.
  [[nodiscard]] bool IsOpen() const;

 private:
  friend class SceneObject;
  TriggerExplanationPopup() = default;
  Popup* _popup = nullptr;
};

}  // namespace tumbo
