/*
 * Places a real die and a backdrop in the 3-D scene so that they line up with a window of the user
 * interface. Create builds both renderers switched off; each update then advances the angle and
 * calls Place, which shows or hides them together. Place casts a ray through the window's centre
 * and sets both on it at their own depths, with sizes worked out from the camera's field of view.
 * Objects must be made through Create, as the other methods use the renderers it fills in.
 */
#include "customize/detail/ExampleDie.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "look/DieLook.h"
#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

ExampleDie& ExampleDie::Create(Scene& scene, RectTransform& window) {
  SceneObject& root = scene.CreateObject("ExampleDie");
  auto& example = root.AddComponent<ExampleDie>();
  example._window = &window;
  SceneObject& die = scene.CreateObject("ExampleDieMesh", &root);
  example._die = &die.AddComponent<MeshRenderer>();
  example._die->mesh = DieRenderMesh();
  example._die->castShadows = false;
  SceneObject& backdrop = scene.CreateObject("ExampleDieBackdrop", &root);
  example._backdrop = &backdrop.AddComponent<MeshRenderer>();
  example._backdrop->mesh = Mesh::Plane(1.0f, 1.0f);
  example._backdrop->castShadows = false;
  example._backdrop->receiveShadows = false;
  auto stage = Material::Create(Shader::Find("Tumbo/Standard"), "ExampleDieBackdrop");
  stage->SetColor({0.07f, 0.075f, 0.09f, 1.0f});
  stage->SetFloat(Shader::PropertyToID("Smoothness"), 0.15f);
  example._backdrop->material = stage;
  // Both stay hidden until Place first finds the window showing, since they have no proper
  // position before that.
  example._die->SetEnabled(false);
  example._backdrop->SetEnabled(false);
  return example;
}

void ExampleDie::SetMaterial(std::shared_ptr<Material> material) { _die->material = std::move(material); }

bool ExampleDie::IsShown() const { return _die && _die->IsEnabled(); }

void ExampleDie::OnUpdate(float dt) {
  // Wrapping at a full turn keeps the number small, so precision does not fade over a long
  // session. At 24 degrees per second a turn takes 15 seconds.
  _angle = std::fmod(_angle + degreesPerSecond * dt, 360.0f);
  Place();
}

void ExampleDie::Place() {
  RectTransform* window = _window.Get();
  Camera* camera = Camera::Main(GetScene());
  Canvas* canvas = window ? window->GetCanvas() : nullptr;
  const bool shown = window && camera && canvas && window->Object().ActiveInHierarchy();
  _die->SetEnabled(shown);
  _backdrop->SetEnabled(shown);
  if (!shown) return;
  const UiRect bounds = window->CanvasBounds();
  const glm::vec2 centre = canvas->CanvasToScreen(bounds.Center());
  const glm::vec2 size = canvas->CanvasToScreen(bounds.Size());
  const Ray ray = camera->ScreenPointToRay({centre.x, centre.y, 0.0f});
  const glm::vec3 forward = camera->transform().TransformDirection({0, 0, -1});
  const glm::vec3 up = camera->transform().TransformDirection({0, 1, 0});
  // World units per pixel at a distance along the view axis.
  const float perPixel = 2.0f * std::tan(glm::radians(camera->fieldOfView) * 0.5f) / static_cast<float>(camera->PixelHeight());
  // Depth is measured along the view axis, but a ray away from the screen centre has to travel
  // further to reach it. With a cosine of 0.8, depth 5 lies 6.25 along the ray. The lower bound
  // prevents division by zero.
  auto along = [&](float depth) { return ray.GetPoint(depth / std::max(1e-4f, glm::dot(ray.direction, forward))); };

  // The die: a corner towards the camera, turning about the view axis.
  const float dieSize = DieRenderGeometry().size;
  // The window's height in world units at the die's distance, times fill, becomes the length of
  // the cube's diagonal (edge times root 3). A window 2 units high gives 1.24, so a die of size 1
  // is scaled by about 0.716.
  const float scale = size.y * perPixel * distance * fill / (dieSize * std::sqrt(3.0f));
  const glm::quat face = glm::quatLookAt(-forward, up);
  // Turning 45 degrees brings an edge to the front; tipping by 35.264, the arctangent of 1 / root
  // 2, then lays the cube's diagonal along the view axis.
  const glm::quat corner = glm::angleAxis(glm::radians(35.264f), glm::vec3(1, 0, 0)) *
                           glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  const glm::quat spin = glm::angleAxis(glm::radians(_angle), glm::vec3(0, 0, 1));
  Transform& die = _die->transform();
  die.SetPosition(along(distance));
  // Applied from right to left: tip onto the corner, spin, then face the camera. Spinning after
  // the tip keeps the diagonal still while the die turns around it.
  die.SetRotation(face * spin * corner);
  die.SetLocalScale(glm::vec3(scale));

  // The backdrop: a plane facing the camera that covers the window with a margin.
  Transform& back = _backdrop->transform();
  back.SetPosition(along(backdropDistance));
  // The quarter turn stands the plane up, so its local z runs along the window's height. That is
  // why extent.y goes into the z scale below.
  back.SetRotation(glm::quatLookAt(-forward, up) * glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  // Uses the backdrop's own, larger distance, since the same window covers more world there. The
  // factor 1.3 leaves 15 percent over on each side.
  const glm::vec2 extent = size * perPixel * backdropDistance * 1.3f;
  back.SetLocalScale({extent.x, 1.0f, extent.y});
}

}  // namespace tumbo
