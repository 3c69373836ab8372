#pragma once
// What the interface draws in one frame, as plain data: triangles (positions in pixels from the
// bottom-left corner of the screen, texture coordinates, sRGB colours with straight alpha) and
// commands that each draw a run of indices with one texture and one clip rectangle. The toolkit
// only builds it; a backend (src/platform/ui/gl) draws it. Lists are reused between frames.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace tumbo {

class Texture;

struct UiVertex {
  /// Pixels from the bottom-left corner of the screen.
  glm::vec2 position{0.0f};
  /// Texture coordinates; v = 0 is the first row of the texture (its top).
  glm::vec2 uv{0.0f};
  /// sRGB colour with straight alpha, bytes r, g, b, a from the lowest address.
  std::uint32_t color = 0xffffffffu;
};

enum class UiTextureKind : std::uint8_t {
  /// Untextured (a white texel).
  None,
  /// An RGBA image (sprites, raw images).
  Image,
  /// A page of the glyph atlas: one coverage byte per texel, used as alpha.
  GlyphPage,
};

struct UiTextureRef {
  UiTextureKind kind = UiTextureKind::None;
  const Texture* image = nullptr;
  int page = 0;
  friend bool operator==(const UiTextureRef&, const UiTextureRef&) = default;
};

/// Scissor rectangle in pixels: [x0, x1) x [y0, y1), bottom-left origin.
struct UiClipRect {
  float x0 = -1e9f;
  float y0 = -1e9f;
  float x1 = 1e9f;
  float y1 = 1e9f;
  [[nodiscard]] bool Empty() const { return x1 <= x0 || y1 <= y0; }
  [[nodiscard]] UiClipRect Intersect(const UiClipRect& o) const;
  friend bool operator==(const UiClipRect&, const UiClipRect&) = default;
};

struct UiDrawCommand {
  UiTextureRef texture;
  UiClipRect clip;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

/// Packs a 0..1 colour into UiVertex::color.
std::uint32_t PackColor(glm::vec4 color);
glm::vec4 UnpackColor(std::uint32_t packed);

class DrawList {
 public:
  /// Screen size the positions refer to.
  int width = 0;
  int height = 0;
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;
  /// Keeps every image used by the list alive while the list is.
  std::vector<std::shared_ptr<const Texture>> images;

  void Clear(int screenWidth, int screenHeight);
  /// A digest of what the list draws (vertices, indices, commands): equal lists, equal digests.
  [[nodiscard]] std::uint64_t Digest() const;
  /// Starts a new command unless the last one already has this texture and clip.
  void Use(const UiTextureRef& texture, const UiClipRect& clip);
  /// Appends a vertex, returning its index.
  std::uint32_t AddVertex(glm::vec2 position, glm::vec2 uv, std::uint32_t color) {
    vertices.push_back({position, uv, color});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    commands.back().indexCount += 3;
  }
  void KeepImage(std::shared_ptr<const Texture> image);
  [[nodiscard]] std::size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace tumbo
