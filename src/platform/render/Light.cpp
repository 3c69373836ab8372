/*
 * Keeps the light's direction as its object's rotation, and enters the light in its scene's
 * RenderScene on creation and takes it out on destruction.
 */
#include "platform/render/Light.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/host/SceneObject.h"
#include "platform/render/RenderScene.h"

namespace tumbo {

void DirectionalLight::SetDirection(glm::vec3 direction) {
  glm::vec3 d = glm::normalize(direction);
  // quatLookAt gives a rotation whose local -z points along d.
  glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  // The up vector must not be parallel to d, so a nearly vertical light uses x instead of y.
  transform().SetRotation(glm::quatLookAt(d, up));
}

glm::vec3 DirectionalLight::Direction() const {
  return glm::normalize(transform().TransformDirection(glm::vec3(0, 0, -1)));
}

void DirectionalLight::OnCreated() { RenderScene::Of(GetScene()).Add(this); }
void DirectionalLight::OnDestroyed() { RenderScene::Of(GetScene()).Remove(this); }

}  // namespace tumbo
