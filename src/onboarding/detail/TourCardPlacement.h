#pragma once
// Keeps a tour card of the rolling screen off the dice at rest and off what it must not hide (the
// total, the bar): while no roll runs, it moves the card from where the layout put it to the
// nearest place inside the screen (up or down first, then sideways as well) where it covers none
// of them. A card allowed to shrink (`minScale` below 1) that finds no such place at its size
// tries again a step smaller, down to `minScale`. Where no place is clear even then, it takes the
// one that covers the fewest, at the largest size that does.

#include <optional>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

class Canvas;
class DiceController;
class Scene;

/// The dice in play, as canvas-space bounds of their shown corners (empty without a table or a
/// main camera).
[[nodiscard]] std::vector<UiRect> DiceOnCanvas(Scene& scene, const Canvas& canvas);

class TourCardPlacement final : public Component {
 public:
  /// Canvas units between tried places, and kept between the card and what it avoids.
  static constexpr float kStep = 20.0f;
  static constexpr float kClearance = 12.0f;

  /// Elements the card must not cover besides the dice (the total, its caption, the bar, the
  /// step's arrow).
  std::vector<ComponentRef<RectTransform>> avoid;
  /// Smallest scale of its designed size the card may take to find a clear place (1: never
  /// shrinks); tried in steps of kScaleStep.
  float minScale = 1.0f;
  static constexpr float kScaleStep = 0.05f;

  void OnCreated() override;
  void OnUpdate(float dt) override;

 private:
  friend class SceneObject;
  TourCardPlacement() = default;

  RectTransform* _card = nullptr;
  DiceController* _dice = nullptr;
  glm::vec2 _designed{0.0f};
  glm::vec3 _designedScale{1.0f};
  float _scale = 1.0f;  // of the designed size, as shown now
  // What the last search went by: the same again finds the same place, so it is not searched for.
  struct Inputs {
    std::vector<UiRect> covered;
    UiRect safe;
    glm::vec2 canvasSize{0.0f};
    glm::vec2 cardSize{0.0f};
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  std::optional<Inputs> _searched;
};

/// On a tour step's dim (with a Spotlight): every frame while no roll runs, a die the lit
/// target's edge would cut in half is lit whole as well.
class LightWholeDice final : public Component {
 public:
  void OnUpdate(float dt) override;

 private:
  friend class SceneObject;
  LightWholeDice() = default;
};

}  // namespace tumbo
