#pragma once
// Draws a scene: shadow pass, opaque objects, transparent objects back to front, then the overlay
// (the 2-D interface), into an offscreen multisampled target that is resolved and either copied
// to the window or read back as pixels.
//
// Two backends: OpenGL 3.3 core (MakeGlBackend in GlBackend.h, needs a current context) and the
// null backend (no GPU; the frame plan stays inspectable, for tests).
//
// A frame whose 3-D scene is the same as the last one's (same objects, poses, materials, camera
// and light: see SameScene) is not drawn again: the backend puts the overlay over the last
// resolved 3-D picture, so an animation in the interface alone costs the interface's drawing.
//
// The overlay pass runs after the 3-D scene is resolved, before the copy to the window or the
// read-back. The GL state it gets: the resolved single-sample framebuffer bound for drawing
// (an sRGB8_ALPHA8 colour texture, no depth buffer), GL_FRAMEBUFFER_SRGB disabled (so the
// colours it writes are stored as given: write sRGB colours, blending happens in sRGB as in most
// interface toolkits), viewport (0, 0, fbWidth, fbHeight), depth test and face culling off,
// blending off, no program or vertex array bound. It may change any state; the renderer sets
// what it needs again on the next frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/detail/FramePlan.h"

namespace tumbo {

class Scene;

/// Called once per frame with the framebuffer size in pixels.
using OverlayPass = std::function<void(int fbWidth, int fbHeight)>;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Draws the planned frame (plan.width x plan.height), then calls `overlay` if set.
  virtual void DrawFrame(const FramePlan& plan, const OverlayPass& overlay) = 0;
  /// The last frame as RGBA bytes, first row = top of the picture. False without pixels.
  virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
  /// Copies the last frame to the window's framebuffer (drawable size in pixels).
  virtual void BlitToWindow(int /*width*/, int /*height*/) {}
  [[nodiscard]] virtual std::string_view Name() const = 0;
  /// Waits until the GPU has carried out every command so far.
  virtual void Finish() {}
  /// Seconds spent compiling and linking shader programs so far (start-up timings).
  [[nodiscard]] virtual double ShaderCompileSeconds() const { return 0.0; }
  /// Frames so far whose 3-D picture started from a kept picture of the floor and background
  /// instead of drawing them again (the dice move, the floor stays).
  [[nodiscard]] virtual std::uint64_t BackdropFrames() const { return 0; }
};

/// A backend that draws nothing; tests read the plan.
std::unique_ptr<RenderBackend> MakeNullBackend();

class Renderer {
 public:
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Plans and draws one frame of `scene` seen by its main camera, fbWidth x fbHeight pixels.
  void Render(Scene& scene, int fbWidth, int fbHeight);
  /// Sets (or clears, with nullptr) the overlay pass; see the header comment for its GL state.
  void SetOverlayPass(OverlayPass overlay) { _overlay = std::move(overlay); }

  /// Copies the last frame to the window (call before Window::Present).
  void BlitToWindow(int width, int height) { _backend->BlitToWindow(width, height); }
  /// Waits until the frame drawn so far is complete (timings; Present does not wait everywhere).
  void Finish() { _backend->Finish(); }
  /// The last frame, top row first. False on the null backend.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    return _backend->ReadPixels(rgba, width, height);
  }

  /// What the last frame drew.
  [[nodiscard]] const FramePlan& LastPlan() const { return _plan; }
  /// Draw calls of the last frame's 3-D scene (shadow batches + opaque + transparent).
  [[nodiscard]] int DrawCalls() const { return _plan.DrawCalls(); }
  [[nodiscard]] RenderBackend& Backend() { return *_backend; }

  /// Starts making, on worker threads, every lazy texture that a frame of `scene` would draw now,
  /// so the first frame waits only for the slowest of them; textures it does not show stay lazy.
  static void PrefetchTextures(Scene& scene, int fbWidth, int fbHeight);

  /// Works out the frame without drawing (Render calls it; exposed for tests).
  void Plan(Scene& scene, int fbWidth, int fbHeight, FramePlan& plan) const;

  /// Whether a frame whose 3-D scene equals the last one's keeps the last 3-D picture under the
  /// new overlay (on by default; off draws every frame in full, for comparison).
  void SetSceneReuse(bool reuse) { _reuseScene = reuse; }
  /// Whether the edge pass and the floor's shadows and contact shading run only where they can
  /// change the picture (on by default; off runs them over the whole picture, for comparison:
  /// the pictures are the same byte for byte).
  void SetRegionalShading(bool regional) { _regional = regional; }
  /// Whether the last frame's 3-D scene was unchanged (so the backend could keep its picture).
  [[nodiscard]] bool LastSceneUnchanged() const { return _plan.sceneUnchanged; }

 private:
  std::unique_ptr<RenderBackend> _backend;
  OverlayPass _overlay;
  FramePlan _plan;
  FramePlan _previous;
  bool _hasPrevious = false;
  bool _reuseScene = true;
  bool _regional = true;
};

}  // namespace tumbo
