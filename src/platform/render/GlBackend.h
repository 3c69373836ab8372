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

/// Which passes of the first frame a ShaderWarmUp compiles.
enum class WarmUpPasses {
  /// The shadow map and the floor's baked light, the frame's first passes: they need neither
  /// the dice nor where they are, so a plan of the scene before its first tick serves.
  Early,
  /// The rest, from the plan of the frame itself.
  Late,
};

/// Compiles the shader variants of a coming frame ahead of it, on threads of their own. A
/// software rasterizer (llvmpipe) compiles a program's machine code at its first draw, for the
/// state it is drawn with; with a cold shader cache that is most of the first frame. Each thread
/// draws some of the frame's passes into a small picture on an offscreen context, with the same
/// formats and state as the frame, so the driver's disk cache holds them when the frame reaches
/// them; the passes the frame draws last go first (the frame itself draws the first ones sooner).
///
/// The plan's materials and meshes are copied when it starts, so the scene goes on meanwhile;
/// textures are stood in for by tiny ones of the same kind. Nothing is drawn when the shaders
/// were warmed with this shader cache before (a marker in the cache directory says so).
class ShaderWarmUp {
 public:
  /// Starts the threads; nullptr when there is nothing to warm.
  static std::unique_ptr<ShaderWarmUp> Start(const FramePlan& plan, const GlBackendDesc& desc,
                                             WarmUpPasses passes = WarmUpPasses::Late);
  /// After a frame was drawn: the disk cache is warm for these shaders (writes the marker).
  static void MarkWarm();
  /// Asks the threads to stop after the pass each is drawing; does not wait.
  void Stop();
  /// Asks the threads to stop after the pass each is compiling and waits for them.
  ~ShaderWarmUp();
  ShaderWarmUp(const ShaderWarmUp&) = delete;
  ShaderWarmUp& operator=(const ShaderWarmUp&) = delete;

  struct Impl;

 private:
  explicit ShaderWarmUp(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

}  // namespace tumbo
