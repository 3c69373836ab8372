#pragma once
// The swatch of the colour popup: shows the picker's colour, with an element drawn on it (the
// colour's hex code) in the colour's contrast colour.

#include <glm/vec4.hpp>

#include "platform/host/SceneObject.h"

namespace tumbo {

class ColorPicker;
class Graphic;
class Text;

class ColorPreview final : public Component {
 public:
  ComponentRef<Graphic> previewGraphic;
  /// Drawn on the swatch; may be absent. When it is a Text it shows the hex code too.
  ComponentRef<Graphic> contrastGraphic;
  ComponentRef<ColorPicker> colorPicker;

  void OnColorChanged(glm::vec4 c);
  /// Black or white, whichever reads better on `color` (at least 4.5:1, as text needs): black on
  /// light, pale colours and on bright yellows, white on saturated and dark ones. Unlike the
  /// interface roles' contrast colour it also takes black on light saturated colours (cyan, lime),
  /// where white would not read.
  [[nodiscard]] static glm::vec4 GetContrastColor(glm::vec4 color);

  void OnFirstActive() override;

 private:
  friend class SceneObject;
  ColorPreview() = default;
  void Paint(glm::vec4 c);
};

}  // namespace tumbo
