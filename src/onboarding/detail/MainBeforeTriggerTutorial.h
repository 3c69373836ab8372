#pragma once
// On the overlay of the tutorial's zone step: points the arrow at the trigger zone of the rule
// the user just saved and names it in the instruction. The arrow's place and turn for each zone
// are fixed (ArrowPosition); the overlay's animator has a true/false parameter per zone, named
// after it ("LeftBottom", ...), whose state nudges the arrow's head towards that zone.
//
// The animator keeps its state and parameters while the overlay is inactive (the rolling
// screen slides out of view and back), so the arrow goes on pointing where it was told.

#include <map>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "platform/host/Component.h"
#include "records/RuleRecords.h"

namespace tumbo {

class Animator;
class RectTransform;
class Text;

/// The arrow's anchored position (canvas units, from the bottom centre of the screen) and its
/// rotation.
struct ArrowPosition {
  glm::vec2 position{0.0f, 0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class MainBeforeTriggerTutorial final : public Component {
 public:
  /// The instruction; its text holds "{0}" where the zone's name goes.
  Text* text = nullptr;
  /// The arrow's rectangle.
  RectTransform* arrow = nullptr;

  /// Aims the arrow at `trigger`'s zone, names the zone in the text and sets the animator's
  /// parameter of that zone.
  void SetTrigger(Trigger trigger);
  [[nodiscard]] const std::map<Trigger, ArrowPosition>& ArrowPositions() const { return _arrowPositions; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  MainBeforeTriggerTutorial();

  Animator* _animator = nullptr;
  std::map<Trigger, ArrowPosition> _arrowPositions;
};

}  // namespace tumbo
