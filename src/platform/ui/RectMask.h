#pragma once
// Clips the drawing and the raycasts of the object's descendants to its rectangle (scroll views).

#include "platform/host/Component.h"

namespace tumbo {

class RectMask : public Component {
 protected:
  friend class SceneObject;
  RectMask() = default;
};

}  // namespace tumbo
