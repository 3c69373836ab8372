#pragma once
// Whether the pointer is over an interface element: a scene system the interface's pointer
// routing provides. A scene without one (headless tools) has no interface in the way; engine
// tests add a double.

#include <span>
#include <string_view>

#include "platform/host/Scene.h"

namespace tumbo {

class PointerOverUi : public SceneSystem {
 public:
  /// True when at least one interface element under the pointer has a name not in `exceptions`.
  [[nodiscard]] virtual bool IsPointerOverUiObject(std::span<const std::string_view> exceptions) const = 0;

  /// The answer of `scene`'s system; false when the scene has none.
  [[nodiscard]] static bool Check(const Scene& scene, std::span<const std::string_view> exceptions) {
    const auto* test = scene.GetSystem<PointerOverUi>();
    return test != nullptr && test->IsPointerOverUiObject(exceptions);
  }
};

}  // namespace tumbo
