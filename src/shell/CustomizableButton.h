#pragma once
// A themed button: its colour block follows the role (normal and selected at the colour,
// highlighted brighter, pressed darker, disabled a fixed grey) and its contrast elements take the
// contrast colour. Its image is drawn white so the block alone sets its colour.

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec4.hpp>

#include "shell/Customizable.h"

namespace tumbo {

class Button;

class CustomizableButton : public Customizable {
 public:
  /// Grey of a disabled themed button, whatever its role.
  static constexpr int kDisabledGrey = 141;

  Button* button = nullptr;

  void SetColor(glm::vec4 color, glm::vec4 contrast) override;
  /// The colour times `intensity`, in 8-bit channels: a channel past 1 saturates at 255, any other
  /// is scaled to 255 and truncated; alpha is always 255.
  [[nodiscard]] static glm::u8vec4 TransformColor(glm::vec4 color, float intensity);

  void OnCreated() override;

 protected:
  friend class SceneObject;
  CustomizableButton() = default;
};

}  // namespace tumbo
