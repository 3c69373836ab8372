#pragma once
// A texture shown as it is (a floor picture, a rendered preview), tinted by the colour.

#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace tumbo {

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  /// (u0, v0, u1, v1) of the texture to show; (u0, v0) at the top-left corner.
  glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  float cornerRadius = 0.0f;

  void Populate(UiPainter& painter, const UiRect& rect) override;

 protected:
  friend class SceneObject;
  RawImage() = default;
};

}  // namespace tumbo
