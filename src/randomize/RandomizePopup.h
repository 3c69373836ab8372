#pragma once
// The invitation to randomize the look (popup "RandomizePopup"): the credits left, randomize and
// cancel. Opened as the first invitation (introductory) or as a later one; each way out is
// logged with that flag. Without a credit, randomize starts the rewarded-ad offer instead.

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class Popup;
class RandomizeController;
class RandomizeCreditView;

class RandomizePopup final : public Component {
 public:
  /// Builds the closed popup into the popup layer (RandomizeViewsLayout.cpp).
  static RandomizePopup& Build(SceneObject& layer, const UiPalette& palette);

  /// Takes the popup on the same object and the randomizer; idempotent (the creation does it).
  void Initialize();
  /// Shows the credits, opens, logs "randomize_popup_opened" with `introductory`.
  void Open(bool introductory);
  void OnRandomizeClicked();
  void OnCancelClicked();
  void OnClosedFromOverlay();
  [[nodiscard]] bool IsOpen() const;
  [[nodiscard]] bool Introductory() const { return _introductory; }

  RandomizeCreditView* creditView = nullptr;

  void OnCreated() override { Initialize(); }

 private:
  friend class SceneObject;
  RandomizePopup() = default;
  Popup* _popup = nullptr;
  RandomizeController* _randomizeController = nullptr;
  bool _introductory = false;
};

}  // namespace tumbo
