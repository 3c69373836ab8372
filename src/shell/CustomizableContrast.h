#pragma once
// Marks text or an icon drawn on a themed control: it takes the role's contrast colour.

#include <glm/vec4.hpp>

#include "platform/host/Component.h"

namespace tumbo {

class Graphic;

class CustomizableContrast final : public Component {
 public:
  /// Remembers `color` and paints the graphic on this object with it (if there is one).
  void SetColor(glm::vec4 color);
  [[nodiscard]] glm::vec4 Color() const { return _color; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  CustomizableContrast() = default;
  Graphic* _graphic = nullptr;
  glm::vec4 _color{1.0f};
};

}  // namespace tumbo
