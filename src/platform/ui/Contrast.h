#pragma once
// How well one colour reads on another, as the accessibility guidelines measure it (relative
// luminance and contrast ratio of sRGB colours), and colours chosen so that they read: text needs
// 4.5:1 on what it sits on, icons and other graphics 3:1.

#include <glm/vec4.hpp>

namespace tumbo::Contrast {

/// Least ratio for text.
inline constexpr float kText = 4.5f;
/// Least ratio for icons, marks and other graphics.
inline constexpr float kGraphics = 3.0f;

/// Relative luminance of an sRGB colour, 0 (black) to 1 (white); alpha is ignored.
[[nodiscard]] float Luminance(glm::vec4 color);
/// (lighter + 0.05) / (darker + 0.05) of the two luminances: 1 for equal colours, 21 for black
/// on white. Symmetric.
[[nodiscard]] float Ratio(glm::vec4 a, glm::vec4 b);
/// Opaque black or white, whichever reads better on `background`: at least 4.58:1 on any colour.
[[nodiscard]] glm::vec4 BlackOrWhiteOn(glm::vec4 background);
/// `color` itself when it reads on `background` at `minRatio`; otherwise `color` mixed towards
/// white or black (whichever lies further from the background) just far enough, so it keeps as
/// much of its hue as it can. `minRatio` up to 4.5 is always met. Alpha is kept.
[[nodiscard]] glm::vec4 ReadableOn(glm::vec4 color, glm::vec4 background, float minRatio);

}  // namespace tumbo::Contrast
