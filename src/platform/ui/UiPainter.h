#pragma once
// Turns an element's shapes, given in its own space (canvas units, origin at its pivot), into
// draw-list triangles in pixels. Graphics get one in Graphic::Populate; custom widgets (a colour
// wheel, say) can emit their own triangles through Vertex / Triangle.

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

class UiPainter {
 public:
  /// `toPixels` maps own space to screen pixels; `canvasScale` is the canvas's pixels per unit
  /// (text is rasterised at it, whatever the element's own scale).
  UiPainter(DrawList& list, const glm::mat4& toPixels, const UiClipRect& clip, float canvasScale = 1.0f);

  [[nodiscard]] float CanvasScale() const { return _canvasScale; }

  /// Pixels per canvas unit along the element's x axis (its scale included).
  [[nodiscard]] float PixelsPerUnit() const { return _pixelsPerUnit; }
  [[nodiscard]] glm::vec2 ToPixels(glm::vec2 local) const;

  /// A rectangle; `uv` is (u0, v0, u1, v1) with (u0, v0) at the top-left corner.
  void FillRect(const UiRect& rect, glm::vec4 color, const UiTextureRef& texture = {}, glm::vec4 uv = {0, 0, 1, 1});
  /// A rectangle with rounded corners (radius in canvas units, clamped to half the shorter side)
  /// and anti-aliased edges. With `border` > 0 only a ring of that width along the edge.
  void FillRoundedRect(const UiRect& rect, float radius, glm::vec4 color, float border = 0.0f,
                       const UiTextureRef& texture = {}, glm::vec4 uv = {0, 0, 1, 1});
  /// A soft shadow: the rounded rectangle blurred outward by `softness` canvas units.
  /// `opaqueAbove`: where the caller fills the same rounded rectangle opaquely right after (its
  /// own place, the shadow being offset from it). When that fill hides the shadow's solid middle
  /// entirely, the middle is left out: the fill's pixels replace it anyway.
  void SoftShadow(const UiRect& rect, float radius, float softness, glm::vec4 color,
                  const UiRect* opaqueAbove = nullptr);
  /// A glyph bitmap; snapped to whole pixels when the element is not rotated.
  void Glyph(const UiRect& quad, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, int page, glm::vec4 color);

  /// Keeps an image alive for as long as the draw list is.
  void Keep(std::shared_ptr<const Texture> image) { _list.KeepImage(std::move(image)); }

  /// Low level: own-space vertex with the current texture.
  void UseTexture(const UiTextureRef& texture);
  std::uint32_t Vertex(glm::vec2 local, glm::vec2 uv, glm::vec4 color);
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { _list.AddTriangle(a, b, c); }

 private:
  /// Without `inside` only the fringe along the outline.
  void ConvexFill(const std::vector<glm::vec2>& pixelPoints, const std::vector<glm::vec2>& uvs, std::uint32_t color,
                  float fringe, bool inside = true);
  void Ring(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner,
            const std::vector<glm::vec2>& outerUv, const std::vector<glm::vec2>& innerUv, std::uint32_t color);
  [[nodiscard]] bool AxisAligned() const;

  DrawList& _list;
  glm::mat4 _m;
  UiClipRect _clip;
  float _pixelsPerUnit = 1.0f;
  float _canvasScale = 1.0f;
  std::vector<glm::vec2> _scratchA, _scratchB, _scratchC, _scratchD;
};

}  // namespace tumbo
