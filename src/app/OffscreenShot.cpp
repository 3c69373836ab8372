/*
 * Renders a scene into PNG files without a window. Create builds the chain of GL context, renderer
 * and optional interface overlay, where each part needs the one before it, and hands back the
 * first failure. Write then renders a frame, reads its pixels back and saves them, and can be
 * called repeatedly on the same object.
 */
#include "app/OffscreenShot.h"

#include <chrono>
#include <vector>

#include "platform/host/Scene.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Image.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/settings/Settings.h"
#include "platform/ui/gl/UiOverlay.h"

namespace tumbo {

Result<std::unique_ptr<OffscreenShot>> OffscreenShot::Create(Scene& scene, bool withInterface) {
  // The constructor is private, so std::make_unique cannot reach it. An early return below frees
  // whatever was built so far.
  std::unique_ptr<OffscreenShot> shot(new OffscreenShot(scene));
  auto context = OffscreenContext::Create();
  if (!context) return Failure{context.Error()};
  shot->_context = std::move(*context);
  auto backend = MakeGlBackend({.samples = Settings::Current().msaa});
  if (!backend) return Failure{backend.Error()};
  shot->_renderer = std::make_unique<Renderer>(std::move(*backend));
  if (withInterface) {
    auto overlay = UiOverlay::Create(scene, *shot->_renderer);
    if (!overlay) return Failure{overlay.Error()};
    shot->_overlay = std::move(*overlay);
  }
  return shot;
}

OffscreenShot::OffscreenShot(Scene& scene) : _scene(scene) {}
OffscreenShot::~OffscreenShot() = default;

const std::string& OffscreenShot::ContextKind() const { return _context->Kind(); }
int OffscreenShot::DrawCalls() const { return _renderer->DrawCalls(); }

Result<OffscreenShot::Picture> OffscreenShot::Write(const std::filesystem::path& path, int width, int height) {
  const auto start = std::chrono::steady_clock::now();
  _renderer->Render(_scene, width, height);
  std::vector<std::uint8_t> pixels;
  Picture picture;
  if (!_renderer->ReadPixels(pixels, picture.width, picture.height)) return Failure{"the renderer gave no picture"};
  // Taken before the PNG is written, so encoding and disk time stay out of the figure.
  picture.renderMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (Status written = WritePng(path, pixels, picture.width, picture.height); !written) return Failure{written.Error()};
  return picture;
}

}  // namespace tumbo
