#pragma once
// The invitation to randomize the look (popup "RandomizePopup"): the credits left, randomize and
// cancel. Opened as the first invitation (introductory) or as a later one; each way out is
// logged with that flag. Without a credit, randomize starts the rewarded-ad offer instead, and
// the popup says so: its message tells that a video ad will play and the button reads "Watch ad".

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class Popup;
class RandomizeController;
class RandomizeCreditView;
class Text;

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
  /// The message and the randomize button's caption, worded by the credits (at each opening and
  /// whenever they change).
  Text* message = nullptr;
  Text* randomizeCaption = nullptr;

  static constexpr const char* kMessage = "One tap gives the dice, the floor and the buttons matching new colours.";
  static constexpr const char* kNoCreditMessage = "No credits left: a short video ad plays first and gives you 5 new credits.";
  static constexpr const char* kRandomizeCaption = "Randomize";
  static constexpr const char* kNoCreditCaption = "Watch ad";

  void OnCreated() override { Initialize(); }

 private:
  friend class SceneObject;
  RandomizePopup() = default;
  /// Shows the credits and words the message and the button by them.
  void ShowCredit(int credit);
  Popup* _popup = nullptr;
  RandomizeController* _randomizeController = nullptr;
  bool _introductory = false;
};

}  // namespace tumbo
