#pragma once
// Base of the themed controls: a control that follows one interface-colour role. It takes the
// role's colours when it first becomes active and repaints whenever the role changes, from then
// until it is destroyed (also while hidden, so it is current when shown again). Text and icons
// on it that carry a CustomizableContrast get the role's contrast colour.

#include <vector>

#include <glm/vec4.hpp>

#include "look/UiColor.h"
#include "platform/host/Component.h"

namespace tumbo {

class CustomizableContrast;
class UiCustomizationController;

class Customizable : public Component {
 public:
  /// The role this control follows.
  UiColor uiColor = UiColor::PRIMARY;

  /// Paints the control in `color` and its contrast elements in `contrast`.
  virtual void SetColor(glm::vec4 color, glm::vec4 contrast) = 0;
  /// The colour-changed handler: repaints when `uc` is this control's role.
  void OnUiColorChanged(UiColor uc, glm::vec4 color, glm::vec4 contrast);

  /// Finds the interface-colour owner and the contrast elements on this object and below.
  void OnCreated() override;
  /// Paints with the role's current colours and starts listening.
  void OnFirstActive() override;

 protected:
  Customizable() = default;
  /// Paints the contrast elements.
  void SetContrasts(glm::vec4 contrast);
  /// Looks up the colours of `role` and paints with them.
  void PaintWith(UiColor role);

  UiCustomizationController* uiCustomizationController = nullptr;
  std::vector<CustomizableContrast*> _contrasts;
};

}  // namespace tumbo
