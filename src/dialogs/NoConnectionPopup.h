#pragma once
// The dialog shown when an ad cannot be loaded for want of a connection: retry (runs the stored
// callback, then closes) or cancel (forgets it, then closes).

#include <functional>

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class Popup;

class NoConnectionPopup final : public Component {
 public:
  using OnRetry = std::function<void()>;

  /// Builds the popup "NoConnectionPopup" into the popup layer (NoConnectionPopupLayout.cpp).
  static NoConnectionPopup& Build(SceneObject& layer, const UiPalette& palette);

  /// Takes the popup on the same object and initialises it.
  void Initialize();
  /// Stores the callback and opens the popup.
  void Open(OnRetry onRetry);
  /// The retry button: the stored callback (if any) runs before the popup starts closing; it stays stored.
  void OnRetryClicked();
  /// The cancel button: forgets the callback, closes.
  void OnCancelClicked();

 private:
  friend class SceneObject;
  NoConnectionPopup() = default;
  Popup* _popup = nullptr;
  OnRetry _onRetry;
};

}  // namespace tumbo
