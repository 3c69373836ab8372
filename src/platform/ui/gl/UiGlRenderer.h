#pragma once
// Draws an interface draw list with OpenGL 3.3 core: one shader, one streamed vertex buffer,
// scissor rectangles for clipping, textures uploaded on first use (images) or when their texels
// changed (glyph atlas pages). Needs the GL context that was current when it was created; the
// renderer's overlay pass calls Draw (see Renderer.h for the state it gets).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/Result.h"
#include "platform/ui/DrawList.h"

namespace tumbo {

class UiGlRenderer {
 public:
  /// Fails when the shader does not compile.
  static Result<std::unique_ptr<UiGlRenderer>> Create();
  ~UiGlRenderer();
  UiGlRenderer(const UiGlRenderer&) = delete;
  UiGlRenderer& operator=(const UiGlRenderer&) = delete;

  /// Draws `list` over the bound framebuffer of fbWidth x fbHeight pixels (the list's own size is
  /// stretched to it). Blends with straight alpha; leaves blending and scissor switched off.
  void Draw(const DrawList& list, int fbWidth, int fbHeight);

  /// Draw calls issued by the last Draw.
  [[nodiscard]] int LastDrawCalls() const { return _drawCalls; }

 private:
  struct Impl;
  UiGlRenderer();
  std::unique_ptr<Impl> _impl;
  int _drawCalls = 0;
};

}  // namespace tumbo
