#pragma once
// A perspective camera. It looks along its object's local -z with local +y up and +x to the
// right (the OpenGL convention); Camera::LookAt turns its object to face a point.
//
// Viewport coordinates run 0..1 from the bottom-left corner of the picture; screen coordinates
// are pixels from the bottom-left corner; the z of both is the distance in front of the camera.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/host/Component.h"

namespace tumbo {

class Scene;

struct Ray {
  glm::vec3 origin{0.0f};
  /// Unit length.
  glm::vec3 direction{0.0f, 0.0f, -1.0f};
  [[nodiscard]] glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
  /// Distance along the ray to the plane y = height, or a negative value when the ray runs
  /// parallel to it or away from it.
  [[nodiscard]] float DistanceToHorizontalPlane(float height = 0.0f) const;
};

class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 40.0f;
  float nearClip = 0.3f;
  float farClip = 200.0f;
  /// Colour of the picture where nothing is drawn (sRGB, alpha 1).
  glm::vec4 backgroundColor{0.08f, 0.08f, 0.09f, 1.0f};

  /// Size of the picture in pixels; the renderer sets it before each frame. Default 540 x 960.
  void SetPixelSize(int width, int height);
  [[nodiscard]] int PixelWidth() const { return _pixelWidth; }
  [[nodiscard]] int PixelHeight() const { return _pixelHeight; }
  [[nodiscard]] float Aspect() const;

  [[nodiscard]] glm::mat4 ViewMatrix() const;
  [[nodiscard]] glm::mat4 ProjectionMatrix() const;

  /// The ray from the camera through a viewport point (x, y in 0..1; z ignored).
  [[nodiscard]] Ray ViewportPointToRay(glm::vec3 viewportPoint) const;
  /// The ray from the camera through a pixel position (z ignored).
  [[nodiscard]] Ray ScreenPointToRay(glm::vec3 screenPoint) const;
  /// Viewport position (x, y) of a world point and its distance in front of the camera (z).
  [[nodiscard]] glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  /// Pixel position (x, y) of a world point and its distance in front of the camera (z).
  [[nodiscard]] glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

  /// Turns the camera's object so that it looks at `target` with `up` pointing up the picture.
  void LookAt(glm::vec3 target, glm::vec3 up);

  /// The scene's main camera: the first camera created that is active and enabled, else the first
  /// created; nullptr when the scene has none.
  static Camera* Main(Scene& scene);

  void OnCreated() override;
  void OnDestroyed() override;

 protected:
  friend class SceneObject;
  Camera() = default;

 private:
  int _pixelWidth = 540;
  int _pixelHeight = 960;
};

}  // namespace tumbo
