#pragma once
// The offer of the guided pass (popup "TutorialPopup"): as the welcome popup on the very first
// start ("Welcome to Tumbo!", answered only with one of its buttons) or as the "Need a heads-up?"
// popup (a tap outside closes it too). Skip calls the stored callback; the tutorial button
// starts a pass of the tutorial controller. Every way out is logged.

#include <functional>

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class Popup;
class Text;
class TutorialController;

class TutorialPopup final : public Component {
 public:
  static constexpr const char* kObjectName = "TutorialPopup";
  static constexpr const char* kWelcomeText = "Welcome to Tumbo!";
  static constexpr const char* kHeadsUpText = "Need a heads-up?";

  using OnSkippedDelegate = std::function<void()>;

  /// Builds the closed popup into the popup layer (TutorialPopupLayout.cpp).
  static TutorialPopup& Build(SceneObject& layer, const UiPalette& palette);

  /// Takes the popup on the same object, initialises it and listens for taps outside. Idempotent.
  void Initialize();
  /// Shows the welcome or the "Need a heads-up?" form; `onSkipped` (may be empty) runs on skip.
  void Open(bool welcome, OnSkippedDelegate onSkipped = {});
  void OnSkipButtonClicked();
  void OnTutorialButtonClicked();
  [[nodiscard]] bool IsOpen() const;
  [[nodiscard]] bool IsWelcome() const { return _isWelcome; }

  void OnCreated() override { Initialize(); }

  /// Starts the pass from the tutorial button; none: the button only closes the popup.
  TutorialController* tutorialController = nullptr;
  /// The headline.
  Text* topText = nullptr;

 private:
  friend class SceneObject;
  TutorialPopup() = default;
  void OnClosedFromOverlay();

  Popup* _popup = nullptr;
  bool _isWelcome = false;
  OnSkippedDelegate _onSkipped;
};

}  // namespace tumbo
