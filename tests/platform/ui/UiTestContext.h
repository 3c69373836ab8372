#pragma once
// A scene with one 720 x 1280 canvas (screen 720 x 1280 pixels, so one unit is one pixel) and
// helpers to build elements; the widget driver presses them.

#include <string>

#include <glm/vec2.hpp>

#include "platform/host/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetDriver.h"

namespace tumbo::testing {

struct UiTestContext {
  Scene scene;
  WidgetDriver driver{scene};
  SceneObject* canvas = nullptr;

  explicit UiTestContext(int width = 720, int height = 1280) {
    Screen::Reset();
    Screen::SetSize(width, height);
    canvas = &scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
  }
  ~UiTestContext() { Screen::Reset(); }

  UiSystem& Ui() { return UiSystem::Of(scene); }

  /// An element with an image at `center` (canvas units from the bottom-left of its parent's
  /// rect), anchored at the parent's bottom-left corner.
  SceneObject& Box(const std::string& name, glm::vec2 center, glm::vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = scene.CreateObject(name, parent ? parent : canvas);
    auto& rt = o.AddComponent<RectTransform>();
    rt.Place({0.0f, 0.0f}, {0.5f, 0.5f}, center, size);
    o.AddComponent<Image>();
    return o;
  }

  void Frame(float dt = 1.0f / 60.0f) { scene.Tick(dt); }
  /// Press and release at a canvas point (one pixel per unit here), a frame each.
  void Tap(glm::vec2 p) { driver.TapAt(p); }
  /// Names of the hits at a point, topmost first.
  std::string HitNames(glm::vec2 p) {
    std::string out;
    for (const auto& h : Ui().RaycastAll(p)) out += (out.empty() ? "" : ",") + h.object->Name();
    return out;
  }
};

}  // namespace tumbo::testing
