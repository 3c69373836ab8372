/*
 * Lays the string out into glyph quads, keeps that layout between draws, and paints it over an
 * optional halo. Populate rebuilds the cache when an input differs, shrinking the size if asked,
 * and then draws from the cache alone. PreferredSize measures separately at the full fontSize,
 * without the cache or the shrinking.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/detail/TextLayout.h"

namespace tumbo {

// The last layout, reused while nothing that shapes it changed.
struct Text::Cache {
  std::string text;
  float fontSize = 0.0f, minFontSize = 0.0f, lineSpacing = 0.0f, canvasScale = 0.0f;
  FontFace face = FontFace::Regular;
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wrap = false;
  UiRect rect;
  std::uint64_t generation = 0;
  detail::TextLayoutResult layout;
  float shownSize = 0.0f;

  // Colours are left out because they do not shape the layout. An incomplete layout never matches,
  // so the next draw tries again; a new atlas generation also forces a rebuild, as the glyphs
  // carry atlas pages and coordinates.
  [[nodiscard]] bool Matches(const Text& t, const UiRect& r, float scale) const {
    return text == t.text && fontSize == t.fontSize && minFontSize == t.minFontSize && lineSpacing == t.lineSpacing &&
           canvasScale == scale && face == t.face && alignment == t.alignment && wrap == t.wrap && rect == r &&
           generation == GlyphAtlas::Instance().Generation() && !layout.incomplete;
  }
};

Text::Text() { raycastTarget = false; }
// Defined here because destroying the unique_ptr needs the complete Cache type.
Text::~Text() = default;

namespace {

detail::TextLayoutParams Params(const Text& t, float size, float scale) {
  detail::TextLayoutParams p;
  // Whole pixels, at least one: size 32 at scale 1.5 gives 48.
  p.pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
  p.unitsPerPixel = 1.0f / scale;
  p.alignment = t.alignment;
  p.wrap = t.wrap;
  p.lineSpacing = t.lineSpacing;
  return p;
}

}  // namespace

glm::vec2 Text::PreferredSize(float maxWidth) const {
  Font* font = Font::Get(face);
  if (!font) return {0.0f, 0.0f};
  float scale = 1.0f;
  if (auto* canvas = Rect().GetCanvas()) scale = canvas->ScaleFactor();
  std::u32string decoded = DecodeUtf8(text);
  UiRect big{0.0f, 0.0f, maxWidth, 1e9f};
  return detail::LayoutText(*font, decoded, big, Params(*this, fontSize, scale)).size;
}

void Text::Populate(UiPainter& painter, const UiRect& rect) {
  if (text.empty()) return;
  Font* font = Font::Get(face);
  if (!font) return;
  float scale = painter.CanvasScale();
  if (!_cache) _cache = std::make_unique<Cache>();
  if (!_cache->Matches(*this, rect, scale)) {
    std::u32string decoded = DecodeUtf8(text);
    float size = fontSize;
    detail::TextLayoutResult layout = detail::LayoutText(*font, decoded, rect, Params(*this, size, scale));
    if (minFontSize > 0.0f) {
      // One pixel or half a canvas unit, whichever is larger: 1 at scale 1, 0.5 at scale 4. From
      // 32 with a minimum of 20.5 and step 1, the loop stops at 21 at the latest, even if the text
      // still does not fit.
      float step = std::max(1.0f / scale, 0.5f);
      while (!layout.fits && size - step >= minFontSize) {
        size -= step;
        layout = detail::LayoutText(*font, decoded, rect, Params(*this, size, scale));
      }
    }
    Cache& c = *_cache;
    c.text = text;
    // The requested size, not the shrunk one; storing the latter would make Matches fail on every
    // draw of shrunk text.
    c.fontSize = fontSize;
    c.minFontSize = minFontSize;
    c.lineSpacing = lineSpacing;
    c.canvasScale = scale;
    c.face = face;
    c.alignment = alignment;
    c.wrap = wrap;
    c.rect = rect;
    c.generation = GlyphAtlas::Instance().Generation();
    c.layout = std::move(layout);
    c.shownSize = size;
  }
  _shownSize = _cache->shownSize;
  glm::vec4 col = DrawColor();
  if (haloColor.a > 0.0f && haloWidth > 0.0f) {
    // Copies of the glyphs on three rings around them, the inner rings stronger: a soft edge
    // that fades outward. The halo fades with the text.
    constexpr int kTaps = 12;
    constexpr float kRings[3][2] = {{1.0f, 0.06f}, {0.66f, 0.10f}, {0.33f, 0.16f}};  // radius, alpha
    for (const auto& [radius, alpha] : kRings) {
      glm::vec4 tap = haloColor;
      tap.a *= col.a * alpha;
      for (int i = 0; i < kTaps; ++i) {
        // Adding the radius turns each ring by a different part of the 30-degree step (30, 19.8
        // and 9.9 degrees), so the taps of the rings do not line up.
        float angle = 6.2831853f * (static_cast<float>(i) + radius) / kTaps;
        glm::vec2 offset = glm::vec2(std::cos(angle), std::sin(angle)) * haloWidth * radius;
        for (const auto& g : _cache->layout.glyphs) {
          UiRect quad = g.quad;
          quad.x += offset.x;
          quad.y += offset.y;
          painter.Glyph(quad, g.uvTopLeft, g.uvBottomRight, g.page, tap);
        }
      }
    }
  }
  for (const auto& g : _cache->layout.glyphs) painter.Glyph(g.quad, g.uvTopLeft, g.uvBottomRight, g.page, col);
}

}  // namespace tumbo
