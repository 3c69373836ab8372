#pragma once
// A filled rectangle: a flat colour or a sprite tinted by the colour, with optional rounded
// corners, an outline-only mode and a soft drop shadow.

#include <memory>

#include <glm/vec2.hpp>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace tumbo {

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  /// Corner radius in canvas units; clamped to half the shorter side (a large value gives a pill
  /// or a circle).
  float cornerRadius = 0.0f;
  /// > 0: draw only a ring of this width along the edge.
  float borderWidth = 0.0f;
  /// Keep the sprite's aspect ratio, fitted and centred in the rectangle.
  bool preserveAspect = false;
  /// Soft shadow drawn under the image: blur width (0 = none), offset and colour.
  float shadowSoftness = 0.0f;
  glm::vec2 shadowOffset{0.0f, -6.0f};
  glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.35f};

  void Populate(UiPainter& painter, const UiRect& rect) override;

 protected:
  friend class SceneObject;
  Image() = default;
};

}  // namespace tumbo
