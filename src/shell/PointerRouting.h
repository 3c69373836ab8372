#pragma once
// Pointer input for the 3-D table: a press that the camera's ray lands on a die's collider goes
// to that die's DiceDisabler (OnMouseDown), and the release of that press to the same disabler
// (OnMouseUp). The interface shields the dice: a press that begins on an interface element other
// than the two upper trigger zones never reaches a die, and a press on an upper zone that became
// a long press (arming the zone) is cancelled instead of released, so using a hidden zone or the
// secret button leaves every die as it was. It is also the scene's answer to "is the
// pointer over an interface element" for the dice (UiHelper::isPointerOverUiObject). One per
// scene, living as long as the scene.

#include <map>
#include <span>
#include <string_view>

#include "engine/PointerOverUi.h"
#include "platform/host/Scene.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/PointerEvents.h"

namespace tumbo {

class DiceDisabler;
class LongPressButton;

class PointerRouting final : public PointerOverUi {
 public:
  /// Adds the system to `scene` (once).
  static PointerRouting& Install(Scene& scene);
  explicit PointerRouting(Scene& scene);

  [[nodiscard]] bool IsPointerOverUiObject(std::span<const std::string_view> exceptions) const override;
  /// The die under a screen pixel (bottom-left origin), or nullptr.
  [[nodiscard]] DiceDisabler* DieAt(glm::vec2 pixel) const;

 private:
  void OnPressed(const PointerEventData& e);
  void OnReleased(const PointerEventData& e);

  Scene& _scene;
  struct DiePress {
    ComponentRef<DiceDisabler> die;
    /// The upper zone the press began on, if any.
    ComponentRef<LongPressButton> zone;
  };
  std::map<int, DiePress> _pressed;
};

}  // namespace tumbo
