/*
 * Sets a string in a rectangle in three passes: break it into lines, measure them, then place a
 * quad for each glyph that has a picture. The passes work in glyph pixels; unitsPerPixel converts
 * the rectangle on the way in and the quads and size on the way out. A glyph that is not in the
 * atlas gets no quad and marks the result incomplete, but still takes up its advance.
 */
#include "platform/ui/detail/TextLayout.h"

#include <cmath>

namespace tumbo::detail {
namespace {

struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;  // exclusive; trailing spaces are not part of the width
  float width = 0.0f;
};

// Kerning counts only between neighbours inside the range, and a range of nothing but spaces is 0
// wide.
float Measure(Font& font, std::u32string_view text, std::size_t begin, std::size_t end, int px) {
  while (end > begin && text[end - 1] == U' ') --end;
  float w = 0.0f;
  for (std::size_t i = begin; i < end; ++i) {
    w += font.Glyph(text[i], px).advance;
    if (i + 1 < end) w += font.Kerning(text[i], text[i + 1], px);
  }
  return w;
}

}  // namespace

TextLayoutResult LayoutText(Font& font, std::u32string_view text, const UiRect& rect, const TextLayoutParams& p) {
  TextLayoutResult out;
  const int px = std::max(1, p.pixelSize);
  const float upp = p.unitsPerPixel;
  const float maxWidth = rect.width / upp;  // pixels
  FontMetrics m = font.Metrics(px);

  std::vector<Line> lines;
  std::size_t lineStart = 0;
  std::size_t lastSpace = std::u32string_view::npos;
  float width = 0.0f;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\n') {
      lines.push_back({lineStart, i, 0.0f});
      lineStart = i + 1;
      width = 0.0f;
      lastSpace = std::u32string_view::npos;
      continue;
    }
    float adv = font.Glyph(c, px).advance;
    // A space never starts a new line; it may hang over the edge, since Measure drops it. The i >
    // lineStart test gives every wrapped line at least one character, however narrow the
    // rectangle.
    if (p.wrap && c != U' ' && width + adv > maxWidth + 0.01f && i > lineStart) {
      if (lastSpace != std::u32string_view::npos && lastSpace >= lineStart) {
        // The space itself belongs to neither line. If "ab cd" overflows at 'd' (i = 4), the first
        // line is [0, 2), the next starts at 3 and its width so far is that of "c".
        lines.push_back({lineStart, lastSpace, 0.0f});
        lineStart = lastSpace + 1;
        width = Measure(font, text, lineStart, i, px);
      } else {
        // No space to break at: the word is split before this character.
        lines.push_back({lineStart, i, 0.0f});
        lineStart = i;
        width = 0.0f;
        out.fits = false;
      }
      lastSpace = std::u32string_view::npos;
    }
    if (c == U' ') lastSpace = i;
    width += adv;
  }
  // Pushed even when empty, so empty text counts as one line and lines.size() - 1 below cannot
  // wrap around.
  lines.push_back({lineStart, text.size(), 0.0f});

  float widest = 0.0f;
  for (Line& l : lines) {
    l.width = Measure(font, text, l.begin, l.end, px);
    widest = std::max(widest, l.width);
  }
  const float pitch = m.lineHeight * p.lineSpacing;
  // Three lines have two pitches between them: ascender 24, descender -6 and pitch 36 give 30 + 72
  // = 102.
  const float blockHeight = (m.ascender - m.descender) + pitch * static_cast<float>(lines.size() - 1);
  out.lines = static_cast<int>(lines.size());
  out.size = {widest * upp, blockHeight * upp};
  if (out.size.y > rect.height + 0.01f || (!p.wrap && out.size.x > rect.width + 0.01f)) out.fits = false;

  // Rectangle edges in pixels of the glyphs (relative to the element's origin).
  const float left = rect.x / upp, right = (rect.x + rect.width) / upp;
  const float bottom = rect.y / upp, top = (rect.y + rect.height) / upp;
  // The alignment's value is read as a 3 by 3 grid, row by row from the top left: 4 is column 1,
  // row 1, the centre. Reordering the enum would break this.
  int column = static_cast<int>(p.alignment) % 3;
  int row = static_cast<int>(p.alignment) / 3;
  float baseline = 0.0f;
  if (row == 0) baseline = top - m.ascender;
  else if (row == 1) baseline = (top + bottom) * 0.5f + blockHeight * 0.5f - m.ascender;
  else baseline = bottom - m.descender + pitch * static_cast<float>(lines.size() - 1);
  // Whole pixels for the baseline, the line starts and the line steps keep baselines on the
  // glyphs' pixel grid.
  baseline = std::round(baseline);

  for (const Line& l : lines) {
    float x = left;
    if (column == 1) x = (left + right) * 0.5f - l.width * 0.5f;
    else if (column == 2) x = right - l.width;
    x = std::round(x);
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const GlyphInfo& g = font.Glyph(text[i], px);
      if (g.found && g.width > 0 && g.height > 0) {
        if (!g.inAtlas) {
          out.incomplete = true;
        } else {
          PlacedGlyph pg;
          // y points up: the quad's lower edge is the glyph's top (bearingY) less its height.
          pg.quad = {(x + static_cast<float>(g.bearingX)) * upp, (baseline + static_cast<float>(g.bearingY - g.height)) * upp,
                     static_cast<float>(g.width) * upp, static_cast<float>(g.height) * upp};
          pg.uvTopLeft = g.uvTopLeft;
          pg.uvBottomRight = g.uvBottomRight;
          pg.page = g.page;
          out.glyphs.push_back(pg);
        }
      }
      x += g.advance;
      if (i + 1 < l.end) x += font.Kerning(text[i], text[i + 1], px);
    }
    baseline -= std::round(pitch);
  }
  return out;
}

}  // namespace tumbo::detail
