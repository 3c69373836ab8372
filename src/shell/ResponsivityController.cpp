#include "shell/ResponsivityController.h"

#include <cmath>

#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"

namespace tumbo {

void ResponsivityController::SetPlayableScreen(glm::vec3 playableBottomLeft, glm::vec3 playableTopRight) {
  Camera* camera = Camera::Main(GetScene());
  TUMBO_ASSERT(camera, "Where's yo camra bro?");
  // The renderer sizes the camera to the screen before each frame; the fitting may come first.
  camera->SetPixelSize(Screen::Width(), Screen::Height());

  auto atHeight = [&](float vx, float vy, float y) {
    Ray ray = camera->ViewportPointToRay({vx, vy, 0.0f});
    float d = ray.DistanceToHorizontalPlane(y);
    TUMBO_ASSERT(d >= 0.0f, "the main camera must look down at the floor (from above the dice) for the screen fitting");
    return ray.GetPoint(d);
  };
  const glm::vec2 v1{playableBottomLeft.x, playableBottomLeft.y};
  const glm::vec2 v2{1.0f - playableBottomLeft.x, playableBottomLeft.y};
  const glm::vec2 v3{1.0f - playableTopRight.x, playableTopRight.y};
  glm::vec3 p1 = atHeight(v1.x, v1.y, 0.0f);
  glm::vec3 p2 = atHeight(v2.x, v2.y, 0.0f);
  glm::vec3 p3 = atHeight(v3.x, v3.y, 0.0f);
  // Margins (signed, along +x and +z): from each floor point in to where its ray meets the top
  // of a resting die, and a little more.
  glm::vec3 m1 = atHeight(v1.x, v1.y, kRestingDieTop) - p1;
  glm::vec3 m2 = atHeight(v2.x, v2.y, kRestingDieTop) - p2;
  glm::vec3 m3 = atHeight(v3.x, v3.y, kRestingDieTop) - p3;

  float xLow = p1.x + m1.x + kRestingSlack;
  float xHigh = p3.x + m3.x - kRestingSlack;
  float zLow = p1.z + m1.z + kRestingSlack;
  float zHigh = p2.z + m2.z - kRestingSlack;
  glm::vec3 c{(xLow + xHigh) * 0.5f, 0.0f, (zLow + zHigh) * 0.5f};

  SceneObject* area = rollingArea.Get();
  TUMBO_ASSERT(area, "ResponsivityController.rollingArea is not set");
  area->transform().SetPosition(c);
  // The area's unscaled footprint is 20 units along x and 22 along z.
  area->transform().SetLocalScale({(std::abs(c.x - xLow) + std::abs(c.x - xHigh)) / 20.0f, 1.0f,
                                   (std::abs(c.z - zLow) + std::abs(c.z - zHigh)) / 22.0f});
}

}  // namespace tumbo
