#pragma once
// Lays part of an interface out again whenever an element's size changes: a window resize or a
// change of the interface scale makes the canvas another size, and what anchors alone cannot say
// (how many columns fit, whether two buttons still fit side by side) is recomputed from the new
// size. Runs on the element's first active frame and then in every frame its size differs from
// the last one it was called with, before the frame is drawn; an inactive element catches up when
// it is shown again.
//
//   Layout::OnResize(bar, [&](glm::vec2 size) { ... place the bar's children for size.x ... });

#include <functional>

#include <glm/vec2.hpp>

#include "platform/host/Component.h"

namespace tumbo {

class Reflow final : public Component {
 public:
  /// Called with the element's size, canvas units.
  std::function<void(glm::vec2 size)> onSize;

  /// Calls onSize now if the size differs from the last call (or there was none).
  void Refresh();

  void OnFirstActive() override { Refresh(); }
  void OnUpdate(float) override { Refresh(); }

 private:
  friend class SceneObject;
  Reflow() = default;

  bool _called = false;
  glm::vec2 _size{0.0f};
};

}  // namespace tumbo
