#pragma once
// A themed graphic (a panel, a sign): painted in the role's colour; its contrast elements take
// the contrast colour.

#include "shell/Customizable.h"

namespace tumbo {

class Graphic;

class CustomizableGraphic final : public Customizable {
 public:
  void SetColor(glm::vec4 color, glm::vec4 contrast) override;
  void OnCreated() override;

 private:
  friend class SceneObject;
  CustomizableGraphic() = default;
  Graphic* _graphic = nullptr;
};

}  // namespace tumbo
