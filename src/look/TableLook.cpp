#include "look/TableLook.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/PhysicsDieVisual.h"
#include "engine/RollingArea.h"
#include "look/DiceCustomizationController.h"
#include "look/DieLook.h"
#include "look/Floors.h"
#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace tumbo {

TableLook AddTableLook(Scene& scene, const TableLookDesc& desc) {
  TableLook look;
  SceneObject& cam = scene.CreateObject("Main Camera");
  cam.transform().SetPosition({0.0f, desc.cameraHeight, 0.0f});
  look.camera = &cam.AddComponent<Camera>();
  look.camera->fieldOfView = desc.fieldOfView;
  look.camera->nearClip = 1.0f;
  look.camera->farClip = desc.cameraHeight + 60.0f;
  look.camera->LookAt({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});

  SceneObject& sun = scene.CreateObject("Sun");
  look.light = &sun.AddComponent<DirectionalLight>();
  look.light->SetDirection(desc.lightDirection);

  if (desc.pictureHeight > 0) RegisterDiceTextures(PipsCellSizeForPicture(desc, desc.pictureHeight));
  if (desc.addFloor) look.floor = &AddFloorRenderer(scene, {}, desc.floorParent);
  if (desc.addDiceCustomization) {
    SceneObject& o = scene.CreateObject("DiceCustomizationController");
    look.diceCustomization = &o.AddComponent<DiceCustomizationController>();
  }
  return look;
}

int PipsCellSizeForPicture(const TableLookDesc& desc, int pictureHeight) {
  // A die (side 1) at the top of a throw (about 3 units up) is this many pixels tall.
  float visible = 2.0f * (desc.cameraHeight - 3.0f) * std::tan(glm::radians(desc.fieldOfView) * 0.5f);
  return PipsCellSizeFor(static_cast<float>(pictureHeight) / std::max(visible, 0.1f));
}

void FitDiceTexturesToPicture(const TableLookDesc& desc, int pictureHeight) {
  if (pictureHeight > 0) ResizeDiceTextures(PipsCellSizeForPicture(desc, pictureHeight));
}

void FitRollingAreaToView(Scene& scene) {
  if (scene.Find("ResponsivityController")) return;
  SceneObject* area = scene.Find(RollingArea::kObjectName);
  Camera* camera = Camera::Main(scene);
  if (!area || !camera) return;
  // The margins of the interface's fitting (ResponsivityController): each edge comes in to where
  // the ray through the picture's edge meets the top of a resting die (2 units up: one lying on
  // another), and 0.05 further, so a die resting against a wall stays in sight.
  constexpr float kRestingDieTop = 2.0f;
  constexpr float kRestingSlack = 0.05f;
  auto pointAtDieTop = [&](float x, float y) {
    Ray r = camera->ViewportPointToRay({x, y, 0});
    return r.GetPoint(r.DistanceToHorizontalPlane(kRestingDieTop));
  };
  // Screen-up runs along +x and screen-right along +z.
  glm::vec3 bottomLeft = pointAtDieTop(0, 0), bottomRight = pointAtDieTop(1, 0), topLeft = pointAtDieTop(0, 1);
  float xLow = bottomLeft.x + kRestingSlack, xHigh = topLeft.x - kRestingSlack;
  float zLow = bottomLeft.z + kRestingSlack, zHigh = bottomRight.z - kRestingSlack;
  area->transform().SetPosition({(xLow + xHigh) * 0.5f, 0.0f, (zLow + zHigh) * 0.5f});
  area->transform().SetLocalScale({std::abs(xHigh - xLow) / RollingArea::kWidth, 1.0f,
                                   std::abs(zHigh - zLow) / RollingArea::kDepth});
}

void AddDieVisualLook(SceneObject& twin) {
  auto& r = twin.AddComponent<MeshRenderer>(DieRenderMesh(), nullptr, true);
  if (auto* visual = twin.GetComponent<PhysicsDieVisual>()) {
    visual->disabledMaterial = DisabledDieMaterial();
    r.material = visual->shownMaterial;
    r.castShadows = visual->castShadows;
  }
}

}  // namespace tumbo
