#pragma once
// A spinner over a dimmed, input-blocking screen, shown while the app waits for a service. The
// spinner turns only while it is shown.

#include "platform/host/Component.h"
#include "platform/tween/Tween.h"
#include "shell/UiKit.h"

namespace tumbo {

class LoadingIndicator final : public Component {
 public:
  /// Builds the hidden indicator "LoadingIndicator" into the popup layer.
  static LoadingIndicator& Build(SceneObject& layer, const UiPalette& palette);

  void Show();
  void Hide();
  [[nodiscard]] bool IsShowing() const;

  /// The turning part (set by Build).
  ObjectRef spinner;

 private:
  friend class SceneObject;
  LoadingIndicator() = default;
  TweenHandle _turn;
};

}  // namespace tumbo
