#pragma once
// A themed graphic (a panel, a sign): painted in the role's colour; its contrast elements take
// the contrast colour. A graphic drawn on a fixed ground (an icon on a grey button) can keep to
// what reads there: the role's colour, lightened or darkened just enough where it would not.

#include "platform/host/SceneObject.h"
#include "platform/ui/Contrast.h"
#include "shell/Customizable.h"

namespace tumbo {

class Graphic;

class CustomizableGraphic final : public Customizable {
 public:
  /// The graphic this one sits on; when set, the role's colour is shown at least `minContrast`
  /// against that graphic's colour (Contrast::ReadableOn).
  ComponentRef<Graphic> readableOn;
  float minContrast = Contrast::kGraphics;

  void SetColor(glm::vec4 color, glm::vec4 contrast) override;
  void OnCreated() override;

 private:
  friend class SceneObject;
  CustomizableGraphic() = default;
  Graphic* _graphic = nullptr;
};

}  // namespace tumbo
