#pragma once
// The dice-set editor's example die: a real 3-D die in the material being edited, turning
// slowly, seen by the main camera through a window that the editor screen leaves open in its
// background. Each frame it puts itself (and a backdrop that hides the table behind it) in front
// of the camera where the window is on screen, sized to it; while the window is not shown, both
// are hidden.

#include <memory>

#include "platform/host/SceneObject.h"

namespace tumbo {

class Material;
class MeshRenderer;
class RectTransform;

class ExampleDie final : public Component {
 public:
  /// Distance in front of the camera, world units; the backdrop sits a little behind.
  float distance = 5.0f;
  float backdropDistance = 6.5f;
  /// Share of the window's height the die fills.
  float fill = 0.62f;
  /// Turning speed, degrees per second.
  float degreesPerSecond = 24.0f;

  /// Adds the example die (and its backdrop) to the scene root, looking through `window`.
  static ExampleDie& Create(Scene& scene, RectTransform& window);

  void SetMaterial(std::shared_ptr<Material> material);
  [[nodiscard]] MeshRenderer* Die() const { return _die; }
  /// Whether the die is drawn this frame.
  [[nodiscard]] bool IsShown() const;

  void OnUpdate(float dt) override;

 private:
  friend class SceneObject;
  ExampleDie() = default;
  void Place();

  ComponentRef<RectTransform> _window;
  MeshRenderer* _die = nullptr;
  MeshRenderer* _backdrop = nullptr;
  float _angle = 0.0f;
};

}  // namespace tumbo
