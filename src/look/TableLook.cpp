#include "look/TableLook.h"

#include "engine/PhysicsDieVisual.h"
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

  if (desc.addFloor) look.floor = &AddFloorRenderer(scene, {}, desc.floorParent);
  if (desc.addDiceCustomization) {
    SceneObject& o = scene.CreateObject("DiceCustomizationController");
    look.diceCustomization = &o.AddComponent<DiceCustomizationController>();
  }
  return look;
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
