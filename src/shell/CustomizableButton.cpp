#include "shell/CustomizableButton.h"

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/Button.h"

namespace tumbo {
namespace {

glm::vec4 ToFloat(glm::u8vec4 c) { return glm::vec4(c) / 255.0f; }

}  // namespace

void CustomizableButton::OnCreated() {
  Customizable::OnCreated();
  button = Object().GetComponent<Button>();
  TUMBO_ASSERT(button, "the themed button '" + Object().Name() + "' needs a Button on its object");
  // The block's tint is the role's colour, not a shade: it paints the button's face alone, and
  // what is drawn on it keeps the contrast colour.
  button->alsoTinted.clear();
}

glm::u8vec4 CustomizableButton::TransformColor(glm::vec4 color, float intensity) {
  auto channel = [intensity](float v) {
    float scaled = v * intensity;
    if (!(scaled > 0.0f)) return std::uint8_t{0};  // negative or NaN: the cast below would be undefined
    return static_cast<std::uint8_t>(scaled > 1.0f ? 255 : static_cast<int>(scaled * 255.0f));
  };
  return {channel(color.r), channel(color.g), channel(color.b), 255};
}

void CustomizableButton::SetColor(glm::vec4 color, glm::vec4 contrast) {
  ColorBlock& block = button->colors;  // multiplier and fade duration stay as they are
  block.normalColor = ToFloat(TransformColor(color, 1.0f));
  block.highlightedColor = ToFloat(TransformColor(color, 1.12f));
  block.pressedColor = ToFloat(TransformColor(color, 0.76f));
  block.selectedColor = ToFloat(TransformColor(color, 1.0f));
  block.disabledColor = ToFloat({kDisabledGrey, kDisabledGrey, kDisabledGrey, 255});
  // A new look shows at once: faded into from the default white block, a themed button would
  // flash near-white for its first frames at start-up.
  button->SnapTransition();
  SetContrasts(contrast);
}

}  // namespace tumbo
