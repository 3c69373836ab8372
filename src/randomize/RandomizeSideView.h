#pragma once
// The small side view of the randomize feature on the rolling screen, under the total's caption
// and between the two upper trigger zones: the credits, randomize, reset and dismiss. It starts
// slid out and shows itself whenever the credits change (after a randomization, a recharge);
// dismiss slides it out to the right and switches its content off.

#include "platform/host/Component.h"
#include "platform/tween/Tween.h"
#include "shell/UiKit.h"

namespace tumbo {

class RandomizeController;
class RandomizeCreditView;
class RectTransform;

class RandomizeSideView final : public Component {
 public:
  /// The card: three round buttons of kButton (48 dp on a 360 dp wide phone) in a row, as wide
  /// as the gap between the upper trigger zones of the reference width, kFromTop under the top
  /// (just below the total's caption).
  static constexpr float kButton = 96.0f;
  static constexpr float kWidth = 300.0f;
  static constexpr float kHeight = 104.0f;
  static constexpr float kFromTop = 250.0f;
  /// Anchored x of the content when slid out (past the right edge) and when shown.
  static constexpr float kDismissedX = 560.0f;
  static constexpr float kOpenX = 0.0f;

  /// Builds the view (slid out) on `screen` (RandomizeViewsLayout.cpp).
  static RandomizeSideView& Build(SceneObject& screen, const UiPalette& palette);

  /// Shows the view and `credit`.
  void UpdateRandomizeCreditView(int credit);
  /// Shows the view at once (no tween) unless it is shown.
  void Open();
  /// Slides the view out in 0.25 s unless it is out, then switches the content off.
  void Dismiss();
  void OnRandomizeButtonClicked();
  void OnResetRandomizationButtonClicked();
  void OnDismissButtonClicked();
  [[nodiscard]] bool IsOpened() const { return _opened; }

  RandomizeCreditView* creditView = nullptr;

  void OnCreated() override;
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  RandomizeSideView() = default;
  RandomizeController* _randomizeController = nullptr;
  bool _opened = false;
  RectTransform* _content = nullptr;
  TweenHandle _slide;
};

}  // namespace tumbo
