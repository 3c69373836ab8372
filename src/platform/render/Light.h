#pragma once
// The scene's one directional light (the sun over the table), with a soft shadow map.
// Light travels along its object's local -z; SetDirection turns the object.

#include <glm/vec3.hpp>

#include "platform/host/Component.h"

namespace tumbo {

class DirectionalLight : public Component {
 public:
  /// Linear colour times intensity of the direct light.
  glm::vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 2.6f;
  /// Sky and ground colours of the ambient light (linear); the ground one lights downward faces.
  glm::vec3 ambientSky{0.34f, 0.36f, 0.40f};
  glm::vec3 ambientGround{0.16f, 0.14f, 0.12f};
  /// 0 = no shadows, 1 = shadowed areas get ambient light only.
  float shadowStrength = 0.85f;
  /// Shadow map side in texels. The map covers only what the camera sees of the table and the air
  /// above it, so under soft edges 1024 looks the same as 2048 for a quarter of the fill.
  int shadowMapSize = 1024;
  /// Softness of shadow edges in shadow-map texels.
  float shadowSoftness = 1.5f;

  /// Points the light along `direction` (need not be unit length).
  void SetDirection(glm::vec3 direction);
  /// Unit direction the light travels (from the light towards the scene).
  [[nodiscard]] glm::vec3 Direction() const;

  void OnCreated() override;
  void OnDestroyed() override;

 protected:
  friend class SceneObject;
  DirectionalLight() = default;
};

}  // namespace tumbo
