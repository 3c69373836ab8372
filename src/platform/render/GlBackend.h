#pragma once
// The OpenGL 3.3 core backend. Needs a current GL context (Window or OffscreenContext) for its
// whole life; compiles shaders and uploads meshes and textures on first use.

#include <memory>
#include <string>

#include "platform/host/Result.h"

#include "platform/render/Renderer.h"

namespace tumbo {

struct GlBackendDesc {
  /// Samples per pixel of the 3-D scene: 0 or 1 draw without multisampling, more are clamped to
  /// what the GPU offers; below 0 (the default) picks the platform's choice.
  int samples = -1;
  /// Without multisampling, a pass over the 3-D picture softens the stair steps of its edges.
  bool smoothEdges = true;
};

/// The backend; fails when the context lacks what it needs (GL 3.3, sRGB framebuffers, the
/// shader files).
Result<std::unique_ptr<RenderBackend>> MakeGlBackend(const GlBackendDesc& desc);

}  // namespace tumbo
