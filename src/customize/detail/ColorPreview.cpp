/*
 * Paints the swatch and the hex code on it from the picker's colour, once on first activation and
 * again on each change the picker reports.
 */
#include "customize/detail/ColorPreview.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/ColorPicker.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace tumbo {

glm::vec4 ColorPreview::GetContrastColor(glm::vec4 color) { return Contrast::BlackOrWhiteOn(color); }

void ColorPreview::OnFirstActive() {
  ColorPicker* picker = colorPicker.Get();
  if (!picker) return;
  Paint(picker->Color());
  picker->OnColorChangedListener.Subscribe(*this, [this](glm::vec4 c) { OnColorChanged(c); });
}

void ColorPreview::OnColorChanged(glm::vec4 c) { Paint(c); }

void ColorPreview::Paint(glm::vec4 c) {
  // Alpha is forced to 1, so the swatch stays opaque whatever alpha the colour carries.
  if (Graphic* g = previewGraphic.Get()) g->color = {c.r, c.g, c.b, 1.0f};
  Graphic* contrast = contrastGraphic.Get();
  if (!contrast) return;
  // The contrast follows the picker's own colour, which is what the swatch shows.
  const glm::vec4 shown = colorPicker.Get() ? colorPicker->Color() : c;
  contrast->color = GetContrastColor(shown);
  if (auto* text = dynamic_cast<Text*>(contrast)) {
    char hex[8];
    // Clamping first keeps each channel within 0 to 255, so two hex digits suffice and the code
    // fills the buffer exactly: 0.5 gives 127.5, rounds to 128 and prints as 80.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", byte(shown.r), byte(shown.g), byte(shown.b));
    text->text = hex;
  }
}

}  // namespace tumbo
