#include "platform/ui/Image.h"

#include "platform/ui/RawImage.h"
#include "platform/ui/UiPainter.h"

namespace tumbo {

void Image::Populate(UiPainter& painter, const UiRect& rect) {
  glm::vec4 c = DrawColor();
  if (c.a <= 0.0f) return;
  UiRect r = rect;
  if (sprite && preserveAspect && r.width > 0 && r.height > 0) {
    float aspect = sprite->Aspect();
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
  if (shadowSoftness > 0.0f) {
    glm::vec4 sc = shadowColor;
    sc.a *= c.a;
    painter.SoftShadow({r.x + shadowOffset.x, r.y + shadowOffset.y, r.width, r.height}, cornerRadius, shadowSoftness, sc);
  }
  UiTextureRef tex;
  glm::vec4 uv{0, 0, 1, 1};
  if (sprite && sprite->texture) {
    tex = {UiTextureKind::Image, sprite->texture.get(), 0};
    painter.Keep(sprite->texture);
    uv = sprite->uv;
  }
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
