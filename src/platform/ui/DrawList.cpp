#include "platform/ui/DrawList.h"

#include <algorithm>
#include <cmath>

namespace tumbo {

UiClipRect UiClipRect::Intersect(const UiClipRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

std::uint32_t PackColor(glm::vec4 c) {
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

glm::vec4 UnpackColor(std::uint32_t p) {
  return {static_cast<float>(p & 0xff) / 255.0f, static_cast<float>((p >> 8) & 0xff) / 255.0f,
          static_cast<float>((p >> 16) & 0xff) / 255.0f, static_cast<float>((p >> 24) & 0xff) / 255.0f};
}

void DrawList::Clear(int screenWidth, int screenHeight) {
  width = screenWidth;
  height = screenHeight;
  vertices.clear();
  indices.clear();
  commands.clear();
  images.clear();
}

void DrawList::Use(const UiTextureRef& texture, const UiClipRect& clip) {
  if (!commands.empty()) {
    UiDrawCommand& last = commands.back();
    if (last.texture == texture && last.clip == clip) return;
    if (last.indexCount == 0) {
      last.texture = texture;
      last.clip = clip;
      return;
    }
  }
  commands.push_back({texture, clip, static_cast<std::uint32_t>(indices.size()), 0});
}

void DrawList::KeepImage(std::shared_ptr<const Texture> image) {
  if (!image) return;
  if (std::find(images.begin(), images.end(), image) == images.end()) images.push_back(std::move(image));
}

}  // namespace tumbo
