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

  auto onFloor = [&](float vx, float vy) {
    Ray ray = camera->ViewportPointToRay({vx, vy, 0.0f});
    float d = ray.DistanceToHorizontalPlane(0.0f);
    TUMBO_ASSERT(d >= 0.0f, "the main camera must look down at the floor for the screen fitting");
    return ray.GetPoint(d);
  };
  glm::vec3 p1 = onFloor(playableBottomLeft.x, playableBottomLeft.y);
  glm::vec3 p2 = onFloor(1.0f - playableBottomLeft.x, playableBottomLeft.y);
  glm::vec3 p3 = onFloor(1.0f - playableTopRight.x, playableTopRight.y);

  float xLow = p1.x;
  float xHigh = p3.x + XTopMargin;
  float zLow = p1.z + zSideMargins;
  float zHigh = p2.z - zSideMargins;
  glm::vec3 c{(xLow + xHigh) * 0.5f, 0.0f, (zLow + zHigh) * 0.5f};

  SceneObject* area = rollingArea.Get();
  TUMBO_ASSERT(area, "ResponsivityController.rollingArea is not set");
  area->transform().SetPosition(c);
  // The area's unscaled footprint is 20 units along x and 22 along z.
  area->transform().SetLocalScale({(std::abs(c.x - xLow) + std::abs(c.x - xHigh)) / 20.0f, 1.0f,
                                   (std::abs(c.z - zLow) + std::abs(c.z - zHigh)) / 22.0f});
}

}  // namespace tumbo
