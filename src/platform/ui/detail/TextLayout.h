#pragma once
// Line breaking and glyph placement for Text.

#include <string_view>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tumbo::detail {

struct PlacedGlyph {
  /// Quad in the element's own space (canvas units).
  UiRect quad;
  glm::vec2 uvTopLeft{0.0f};
  glm::vec2 uvBottomRight{0.0f};
  int page = 0;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  /// Extent of the set text in canvas units (widest line, block height).
  glm::vec2 size{0.0f};
  int lines = 0;
  /// False when the text is taller than the rectangle or a word had to be split.
  bool fits = true;
  /// Some glyph could not enter the atlas this frame.
  bool incomplete = false;
};

struct TextLayoutParams {
  int pixelSize = 32;
  /// Canvas units per pixel of the rasterised glyphs.
  float unitsPerPixel = 1.0f;
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wrap = true;
  float lineSpacing = 1.0f;
};

TextLayoutResult LayoutText(Font& font, std::u32string_view text, const UiRect& rect, const TextLayoutParams& p);

}  // namespace tumbo::detail
