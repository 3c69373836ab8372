/*
 * Turns an icon name into a code point once, when it is set, then at each draw fetches that glyph
 * from the icon font and hands the painter one textured quad centred in the rectangle.
 */
#include "platform/ui/Icon.h"

#include <cmath>

#include "platform/host/Assert.h"
#include "platform/ui/Font.h"
#include "platform/ui/MaterialIcons.h"
#include "platform/ui/UiPainter.h"

namespace tumbo {

void Icon::SetIcon(std::string_view name) {
  auto cp = MaterialIconCodepoint(name);
  TUMBO_ASSERT(cp.has_value(), "unknown icon '" + std::string(name) + "': add its code point to MaterialIcons.h");
  _name = std::string(name);
  _codepoint = *cp;
}

void Icon::Populate(UiPainter& painter, const UiRect& rect) {
  if (_codepoint == 0) return;
  Font* font = Font::Get(FontFace::Icons);
  if (!font) return;
  float scale = painter.CanvasScale();
  float em = size > 0.0f ? size : std::min(rect.width, rect.height);
  // Rasterise at the on-screen size: an em of 24 at canvas scale 1.5 asks for 36 pixels, and upp
  // takes the glyph's pixel box back to canvas units.
  int px = std::max(1, static_cast<int>(std::lround(em * scale)));
  const GlyphInfo& g = font->Glyph(_codepoint, px);
  if (!g.found || !g.inAtlas || g.width == 0) return;
  float upp = 1.0f / scale;
  // Centre the glyph's ink box, so icons sit in the middle of round buttons.
  glm::vec2 c = rect.Center();
  float w = static_cast<float>(g.width) * upp, h = static_cast<float>(g.height) * upp;
  painter.Glyph({c.x - w * 0.5f, c.y - h * 0.5f, w, h}, g.uvTopLeft, g.uvBottomRight, g.page, DrawColor());
}

}  // namespace tumbo
