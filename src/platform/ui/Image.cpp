/*
 * Draws a rectangle filled with a colour or a texture, square or rounded. The sprite variant first
 * shrinks the rectangle to the sprite's aspect, so its shadow, ring and fill share the fitted
 * shape; the raw texture variant fills the rectangle as given.
 */
#include "platform/ui/Image.h"

#include "platform/ui/RawImage.h"
#include "platform/ui/UiPainter.h"

namespace tumbo {

void Image::Populate(UiPainter& painter, const UiRect& rect) {
  glm::vec4 c = DrawColor();
  // Returning here drops the shadow too, whose own alpha is scaled by this one below.
  if (c.a <= 0.0f) return;
  UiRect r = rect;
  if (sprite && preserveAspect && r.width > 0 && r.height > 0) {
    float aspect = sprite->Aspect();
    // A 200 x 100 rectangle with a square sprite becomes 100 x 100, moved right by 50.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  UiTextureRef tex;
  glm::vec4 uv{0, 0, 1, 1};
  if (sprite && sprite->texture) {
    tex = {UiTextureKind::Image, sprite->texture.get(), 0};
    uv = sprite->uv;
  }
  if (shadowSoftness > 0.0f) {
    glm::vec4 sc = shadowColor;
    sc.a *= c.a;
    // A plain opaque fill (no texels that may be clear, no ring) hides the shadow's middle.
    const bool opaque = tex.kind == UiTextureKind::None && borderWidth <= 0.0f && PackColor(c) >> 24 == 0xffu;
    painter.SoftShadow({r.x + shadowOffset.x, r.y + shadowOffset.y, r.width, r.height}, cornerRadius, shadowSoftness, sc,
                       opaque ? &r : nullptr);
  }
  // The texture reference holds only a raw pointer, so the painter is also given the shared one.
  if (tex.kind == UiTextureKind::Image) painter.Keep(sprite->texture);
  if (cornerRadius <= 0.0f && borderWidth <= 0.0f)
    painter.FillRect(r, c, tex, uv);
  else
    painter.FillRoundedRect(r, cornerRadius, c, borderWidth, tex, uv);
}

void RawImage::Populate(UiPainter& painter, const UiRect& rect) {
  glm::vec4 c = DrawColor();
  if (c.a <= 0.0f) return;
  UiTextureRef tex;
  if (texture) {
    tex = {UiTextureKind::Image, texture.get(), 0};
    painter.Keep(texture);
  }
  if (cornerRadius <= 0.0f)
    painter.FillRect(rect, c, tex, uvRect);
  else
    painter.FillRoundedRect(rect, cornerRadius, c, 0.0f, tex, uvRect);
}

}  // namespace tumbo
