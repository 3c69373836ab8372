#include "shell/PointerRouting.h"

#include <string>
#include <vector>

#include "engine/DiceDisabler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "shell/UiHelper.h"

namespace tumbo {

PointerRouting& PointerRouting::Install(Scene& scene) {
  if (auto* r = scene.GetSystem<PointerRouting>()) return *r;
  return scene.AddSystem(std::make_unique<PointerRouting>(scene));
}

PointerRouting::PointerRouting(Scene& scene) : _scene(scene) {
  UiSystem& ui = UiSystem::Of(scene);
  ui.OnPointerPressedListener.Add([this](const PointerEventData& e) { OnPressed(e); });
  ui.OnPointerReleasedListener.Add([this](const PointerEventData& e) { OnReleased(e); });
}

bool PointerRouting::IsPointerOverUiObject(std::span<const std::string_view> exceptions) const {
  std::vector<std::string> names(exceptions.begin(), exceptions.end());
  return UiHelper::isPointerOverUiObject(_scene, &names);
}

DiceDisabler* PointerRouting::DieAt(glm::vec2 pixel) const {
  Camera* camera = Camera::Main(_scene);
  auto* world = _scene.GetSystem<PhysicsWorld>();
  if (!camera || !world) return nullptr;
  glm::vec3 viewport{pixel.x / static_cast<float>(Screen::Width()), pixel.y / static_cast<float>(Screen::Height()), 0.0f};
  Ray ray = camera->ViewportPointToRay(viewport);
  auto hit = world->Raycast(ray.origin, ray.direction, camera->farClip);
  if (!hit || !hit->collider) return nullptr;
  return hit->collider->Object().GetComponentInParent<DiceDisabler>();
}

void PointerRouting::OnPressed(const PointerEventData& e) {
  DiceDisabler* die = DieAt(e.position);
  if (!die) {
    _pressed.erase(e.pointerId);
    return;
  }
  _pressed[e.pointerId] = die;
  die->OnMouseDown();
}

void PointerRouting::OnReleased(const PointerEventData& e) {
  auto it = _pressed.find(e.pointerId);
  if (it == _pressed.end()) return;
  DiceDisabler* die = it->second.Get();
  _pressed.erase(it);
  if (die) die->OnMouseUp();
}

}  // namespace tumbo
