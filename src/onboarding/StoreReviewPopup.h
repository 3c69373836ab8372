#pragma once
// The store's rating card, as the local store-review service shows it when a review flow is
// launched: five stars and "Not now". A tap on a star, "Not now" or outside the card dismisses it,
// which completes the launch. It presents itself to the service when created; the service calls
// from its own thread, so the card opens from the main-thread queue.

#include <array>
#include <functional>

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class Icon;
class MainThreadQueue;
class Popup;

class StoreReviewPopup final : public Component {
 public:
  /// Builds the popup "StoreReviewPopup" into the popup layer.
  static StoreReviewPopup& Build(SceneObject& layer, const UiPalette& palette);

  /// Opens the card; `dismissed` runs once when it is closed.
  void Show(std::function<void()> dismissed);
  /// A star: fills the stars up to it, then closes.
  void OnStarClicked(int stars);
  void OnNotNowClicked();
  /// How much the tapped star grows while the card stays open.
  static constexpr float kChosenScale = 1.25f;
  /// The stars the user gave last (0 = none).
  [[nodiscard]] int Stars() const { return _stars; }

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  friend class SceneObject;
  StoreReviewPopup() = default;
  void Dismiss();
  void PaintStars(int filled);

  Popup* _popup = nullptr;
  MainThreadQueue* _queue = nullptr;
  std::array<Icon*, 5> _starIcons{};
  std::function<void()> _dismissed;
  int _stars = 0;
  glm::vec4 _starOn{1, 1, 1, 1};
  glm::vec4 _starOff{1, 1, 1, 1};
};

}  // namespace tumbo
