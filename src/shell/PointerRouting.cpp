/*
 * Turns the interface's press and release events into calls on a die. A press that gets past the
 * interface elements is stored under its pointer id, and the release goes to the die stored there,
 * not to the one then under the pointer, so a finger that has slid away still ends the press it
 * began.
 */
#include "shell/PointerRouting.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DiceDisabler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/LongPressButton.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "shell/UiHelper.h"

namespace tumbo {

PointerRouting& PointerRouting::Install(Scene& scene) {
  // A second call returns the existing system, so the constructor's listeners are not added twice
  // for one scene.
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
  // Pixels become viewport fractions: x = 270 on a screen 1080 wide gives 0.25.
  glm::vec3 viewport{pixel.x / static_cast<float>(Screen::Width()), pixel.y / static_cast<float>(Screen::Height()), 0.0f};
  Ray ray = camera->ViewportPointToRay(viewport);
  auto hit = world->Raycast(ray.origin, ray.direction, camera->farClip);
  if (!hit || !hit->collider) return nullptr;
  // The collider may sit on a child of the object that carries the disabler.
  return hit->collider->Object().GetComponentInParent<DiceDisabler>();
}

void PointerRouting::OnPressed(const PointerEventData& e) {
  // Comes before the early returns, so a press that reaches no die also clears an older entry of
  // this pointer and its release finds nothing.
  _pressed.erase(e.pointerId);
  if (e.swallowed) return;  // the interface in front takes no presses just now
  DiceDisabler* die = DieAt(e.position);
  if (!die) return;
  DiePress press{die, nullptr};
  for (const RaycastResult& hit : UiSystem::Of(_scene).RaycastAll(e.position)) {
    const auto& exceptions = DiceDisabler::kUiExceptions;
    // One hit outside the exceptions drops the press, even when it lies beneath an excepted zone.
    if (std::find(exceptions.begin(), exceptions.end(), hit.object->Name()) == exceptions.end()) return;
    if (!press.zone) press.zone = hit.object->GetComponent<LongPressButton>();
  }
  _pressed[e.pointerId] = press;
  die->OnMouseDown();
}

void PointerRouting::OnReleased(const PointerEventData& e) {
  auto it = _pressed.find(e.pointerId);
  if (it == _pressed.end()) return;
  DiePress press = it->second;
  _pressed.erase(it);
  DiceDisabler* die = press.die.Get();
  // The die may have gone between press and release.
  if (!die) return;
  LongPressButton* zone = press.zone.Get();
  if (zone && zone->FiredThisPress()) {
    die->OnMouseCancel();
  } else {
    die->OnMouseUp();
  }
}

}  // namespace tumbo
