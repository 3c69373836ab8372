#pragma once
// Puts the keyboard focus ring in the role's colour (the accent unless set otherwise). One on the
// canvas is enough: the ring belongs to the interface system of the scene.

#include "shell/Customizable.h"

namespace tumbo {

class CustomizableFocusRing final : public Customizable {
 public:
  void SetColor(glm::vec4 color, glm::vec4 contrast) override;

 private:
  friend class SceneObject;
  CustomizableFocusRing() { uiColor = UiColor::ACCENT; }
};

}  // namespace tumbo
