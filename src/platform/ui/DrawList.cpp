/*
 * Gathers a frame's triangles into runs that share a texture and clip, and can reduce the whole
 * list to one number. After Clear, Use has to come before the first triangle, because AddTriangle
 * adds to the count of the last command. Indices are only appended, so the commands cover
 * consecutive runs.
 */
#include "platform/ui/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tumbo {

// Rectangles that do not overlap give an inverted one: 0 to 10 with 20 to 30 yields x0 20 and x1
// 10, which Empty() reports.
UiClipRect UiClipRect::Intersect(const UiClipRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

std::uint32_t PackColor(glm::vec4 c) {
  // Clamping first keeps a channel from spilling into its neighbour's byte. (1, 0.5, 0, 1) packs
  // to 0xff0080ff.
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
    // A command that has drawn nothing yet is retargeted, so switching texture or clip several
    // times in a row leaves no empty commands behind.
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
  // Each image is held once, however many commands use it.
  if (std::find(images.begin(), images.end(), image) == images.end()) images.push_back(std::move(image));
}

}  // namespace tumbo

namespace tumbo {

std::uint64_t DrawList::Digest() const {
  // FNV-1a over the list's bytes, eight at a time; the lists are plain data without padding
  // that could hold stale bytes (vertices 20 bytes, indices 4), commands field by field.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      h = (h ^ word) * 1099511628211ull;
    }
    for (; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  mix(&width, sizeof width);
  mix(&height, sizeof height);
  for (const UiVertex& v : vertices) {
    const float f[4] = {v.position.x, v.position.y, v.uv.x, v.uv.y};
    mix(f, sizeof f);
    mix(&v.color, sizeof v.color);
  }
  mix(indices.data(), indices.size() * sizeof(std::uint32_t));
  for (const UiDrawCommand& c : commands) {
    const auto kind = static_cast<int>(c.texture.kind);
    // The image counts by its address, not its pixels, so digests are only comparable within one
    // run of the program.
    const void* image = c.texture.image;
    const float clip[4] = {c.clip.x0, c.clip.y0, c.clip.x1, c.clip.y1};
    mix(&kind, sizeof kind);
    mix(&image, sizeof image);
    mix(&c.texture.page, sizeof c.texture.page);
    mix(clip, sizeof clip);
    mix(&c.firstIndex, sizeof c.firstIndex);
    mix(&c.indexCount, sizeof c.indexCount);
  }
  return h;
}

}  // namespace tumbo
