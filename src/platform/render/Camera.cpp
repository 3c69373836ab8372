/*
 * Builds view and projection matrices from the object's pose and the lens fields, and converts
 * points between world, viewport and pixel space. Pixel conversions go through the viewport ones
 * and use the stored picture size, so SetPixelSize must come first unless the default size fits.
 * Cameras register with the scene's RenderScene, whose list Main searches.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/render/RenderScene.h"

namespace tumbo {

float Ray::DistanceToHorizontalPlane(float height) const {
  if (std::abs(direction.y) < 1e-8f) return -1.0f;
  // From y = 5 with direction.y = -0.5, height 0 gives (0 - 5) / -0.5 = 10.
  return (height - origin.y) / direction.y;
}

void Camera::SetPixelSize(int width, int height) {
  // Aspect and ScreenPointToRay divide by these.
  TUMBO_ASSERT(width > 0 && height > 0, "camera picture size must be positive");
  _pixelWidth = width;
  _pixelHeight = height;
}

float Camera::Aspect() const { return static_cast<float>(_pixelWidth) / static_cast<float>(_pixelHeight); }

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // The object's scale is left out, so it cannot distort the view.
  glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

Ray Camera::ViewportPointToRay(glm::vec3 p) const {
  // Direction in camera space through the point on the image plane at distance 1.
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Maps 0..1 to -1..1: x = 0.75 becomes 0.5, halfway from the centre to the right edge.
  glm::vec3 local{(p.x * 2.0f - 1.0f) * tanHalf * Aspect(), (p.y * 2.0f - 1.0f) * tanHalf, -1.0f};
  const Transform& t = transform();
  return {t.Position(), glm::normalize(t.Rotation() * local)};
}

Ray Camera::ScreenPointToRay(glm::vec3 p) const {
  return ViewportPointToRay({p.x / static_cast<float>(_pixelWidth), p.y / static_cast<float>(_pixelHeight), p.z});
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = ProjectionMatrix() * view;
  float depth = -view.z;
  // A point level with the camera has w near 0 and cannot be divided. Points behind it do get x
  // and y, but mirrored, so check that z is positive.
  if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, depth};
  glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(_pixelWidth), v.y * static_cast<float>(_pixelHeight), v.z};
}

void Camera::LookAt(glm::vec3 target, glm::vec3 up) {
  glm::vec3 dir = target - transform().Position();
  TUMBO_ASSERT(glm::length(dir) > 1e-6f, "camera LookAt target must differ from the camera position");
  transform().SetRotation(glm::quatLookAt(glm::normalize(dir), glm::normalize(up)));
}

Camera* Camera::Main(Scene& scene) {
  auto& cams = RenderScene::Of(scene).Cameras();
  for (Camera* c : cams)
    if (c->IsActiveAndEnabled()) return c;
  return cams.empty() ? nullptr : cams.front();
}

void Camera::OnCreated() { RenderScene::Of(GetScene()).Add(this); }
// Otherwise Main could return a destroyed camera.
void Camera::OnDestroyed() { RenderScene::Of(GetScene()).Remove(this); }

}  // namespace tumbo
