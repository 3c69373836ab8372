#pragma once
// The small side view of the randomize feature on the rolling screen's right edge: the credits,
// randomize, reset and dismiss. It starts slid out and shows itself whenever the credits change
// (after a randomization, a recharge); dismiss slides it out again.

#include "platform/host/Component.h"
#include "platform/tween/Tween.h"
#include "shell/UiKit.h"

namespace tumbo {

class RandomizeController;
class RandomizeCreditView;
class RectTransform;

class RandomizeSideView final : public Component {
 public:
  /// Local x of the content when slid out.
  static constexpr float kDismissedX = 260.0f;
  /// Anchored x of the content when shown.
  static constexpr float kOpenX = 10.0f;

  /// Builds the view (slid out) at the right edge of `screen` (RandomizeViewsLayout.cpp).
  static RandomizeSideView& Build(SceneObject& screen, const UiPalette& palette);

  /// Shows the view and `credit`.
  void UpdateRandomizeCreditView(int credit);
  /// Shows the view at once (no tween) unless it is shown.
  void Open();
  /// Slides the view out in 0.25 s unless it is out.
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
