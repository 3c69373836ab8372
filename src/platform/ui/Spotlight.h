#pragma once
// A dimmed layer with a lit hole: covers its rectangle with its colour except a rounded
// rectangle around `target` (padded by `padding`), whose edge fades over `softness` canvas units.
// The hole follows the target wherever it is drawn, screen slides included. Without a target (or
// once it is gone) the whole rectangle is dimmed. Takes no presses by default; as a raycast
// target it catches the presses on the dim and lets those in the hole through to the target.

#include <optional>
#include <vector>

#include "platform/host/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace tumbo {

class Spotlight final : public Graphic {
 public:
  ComponentRef<RectTransform> target;
  /// Canvas units added around the target's bounds on every side.
  float padding = 16.0f;
  /// Corner radius of the hole (clamped to half its shorter side: a large value makes a round
  /// hole around a square target).
  float cornerRadius = 24.0f;
  /// Canvas-space rectangles the hole grows to take in wholly besides the target (e.g. what the
  /// target's edge would cut in half).
  std::vector<UiRect> alsoLit;
  /// Width of the fade from lit to dim.
  float softness = 18.0f;

  /// The lit rectangle in own space (before the fade), or nullopt without a target.
  [[nodiscard]] std::optional<UiRect> Hole() const;

  void Populate(UiPainter& painter, const UiRect& rect) override;
  [[nodiscard]] bool HitTest(glm::vec2 localPoint, const UiRect& rect) const override;

 private:
  friend class SceneObject;
  Spotlight() { raycastTarget = false; }
};

}  // namespace tumbo
