#pragma once
// Pictures of a scene without a display: an offscreen GL context (EGL), the renderer and, when
// asked, the interface drawn on top, rendered into PNG files. `screenshot` takes one picture,
// `drive` one per `shot` line.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/host/Result.h"

namespace tumbo {

class OffscreenContext;
class Renderer;
class Scene;
class UiOverlay;

class OffscreenShot {
 public:
  /// The size of a written picture and how long its frame took to render and read back.
  struct Picture {
    int width = 0;
    int height = 0;
    double renderMs = 0.0;
  };

  /// Makes the context current and the renderer (and the interface's, with `withInterface`) for
  /// `scene`, which must outlive this. Fails with the reason (no EGL, no GL 3.3, a shader).
  static Result<std::unique_ptr<OffscreenShot>> Create(Scene& scene, bool withInterface);
  ~OffscreenShot();
  OffscreenShot(const OffscreenShot&) = delete;
  OffscreenShot& operator=(const OffscreenShot&) = delete;

  /// Renders the scene at `width` x `height` pixels and writes it to `path` (an output the user
  /// names: see WriteOutputFile; every write and the close are checked, a failure names the path).
  Result<Picture> Write(const std::filesystem::path& path, int width, int height);

  /// Draw calls of the last picture.
  [[nodiscard]] int DrawCalls() const;
  /// "EGL surfaceless" or "EGL pbuffer".
  [[nodiscard]] const std::string& ContextKind() const;

 private:
  explicit OffscreenShot(Scene& scene);
  Scene& _scene;
  // Destroyed in reverse: the interface and renderer before the context.
  std::unique_ptr<OffscreenContext> _context;
  std::unique_ptr<Renderer> _renderer;
  std::unique_ptr<UiOverlay> _overlay;
};

}  // namespace tumbo
