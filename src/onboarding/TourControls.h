#pragma once
// The controls the guided tour can keep out of reach (object "TourControls"), handed over by the
// screens as they lay them out. A screen hands the control itself, not its name, so renaming or
// moving a control keeps its lock; a TourControl no screen hands is not locked, and the tour's
// tests check that the app's screens hand every one.

#include <cstdint>
#include <map>
#include <string_view>

#include "platform/host/Component.h"
#include "shell/ControlLocks.h"

namespace tumbo {

class Scene;

enum class TourControl : std::int32_t {
  Config,
  Plus,
  Minus,
  Roll,
  Reorder,
  RandomizeSideView,
  Secret,
  LeftTop,
  RightTop,
  RightBottom,
  LeftBottom,
  OverviewExit,
  DisableAll,
  OverviewAddRule,
  OverviewDelete,
  AddRuleExit,
};
/// One past the last TourControl value (for loops over all of them).
inline constexpr int kTourControlCount = static_cast<int>(TourControl::AddRuleExit) + 1;

class TourControls final : public Component {
 public:
  static constexpr std::string_view kObjectName = "TourControls";

  /// The scene's hand-over point, made on first use (screens build before the tour exists).
  static TourControls& Of(Scene& scene);

  /// While held, `control` takes no presses.
  void HandNotInteractable(TourControl key, Selectable& control);
  /// While held, `object` is hidden.
  void HandHidden(TourControl key, SceneObject& object);
  /// While held, nothing under `object` takes presses (it stays as it is shown).
  void HandNoPresses(TourControl key, SceneObject& object);
  /// A lock of the screen's own making. A key handed twice keeps the later lock.
  void Hand(TourControl key, ControlLock lock);

  [[nodiscard]] const std::map<TourControl, ControlLock>& Handed() const { return _handed; }

 private:
  friend class SceneObject;
  TourControls() = default;
  std::map<TourControl, ControlLock> _handed;
};

}  // namespace tumbo
