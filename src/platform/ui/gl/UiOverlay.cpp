/*
 * Joins the scene's interface to the renderer and the window. Drawing runs through a lambda set as
 * the renderer's overlay pass, which rebuilds the draw list and draws it; input runs the other
 * way, from window events into the scene's UiSystem. Both share the count of pressed pointers,
 * which events change and the pass reads.
 */
#include "platform/ui/gl/UiOverlay.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/host/FrameRequests.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/gl/SdlInput.h"
#include "platform/ui/gl/UiGlRenderer.h"

namespace tumbo {

Result<std::unique_ptr<UiOverlay>> UiOverlay::Create(Scene& scene, Renderer& renderer) {
  auto gl = UiGlRenderer::Create();
  if (!gl) return Failure{gl.Error()};
  return std::unique_ptr<UiOverlay>(new UiOverlay(scene, renderer, std::move(*gl)));
}

UiOverlay::UiOverlay(Scene& scene, Renderer& renderer, std::unique_ptr<UiGlRenderer> gl)
    : _scene(scene), _renderer(renderer), _gl(std::move(gl)) {
  // The lambda captures this, so the overlay must stay at one address while the pass is set.
  _renderer.SetOverlayPass([this](int w, int h) {
    UiSystem::Of(_scene).BuildDrawList(_list);
    _gl->Draw(_list, w, h);
    if (_pointersDown > 0) FrameRequests::Of(_scene).RequestFrames();
  });
}

// Removes the pass before _gl and _list are destroyed, since it uses both; the renderer must
// therefore outlive the overlay.
UiOverlay::~UiOverlay() { _renderer.SetOverlayPass(nullptr); }

int UiOverlay::LastDrawCalls() const { return _gl->LastDrawCalls(); }

bool UiOverlay::HandleEvent(const SDL_Event& event, const Window& window) {
  SdlInputSizes sizes;
  window.Size(sizes.windowWidth, sizes.windowHeight);
  window.DrawableSize(sizes.pixelWidth, sizes.pixelHeight);
  bool pointer = QueueSdlInputEvent(event, sizes, UiSystem::Of(_scene));
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
      ++_pointersDown;
      break;
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERUP:
      // A release can come after focus loss has zeroed the count; clamping keeps it at 0 instead
      // of -1, so the next press still counts as 1.
      _pointersDown = std::max(0, _pointersDown - 1);
      break;
    case SDL_WINDOWEVENT:
      // A release after the window lost the focus never arrives.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        _pointersDown = 0;
      break;
    default:
      break;
  }
  return pointer;
}

void UiOverlay::SyncScreen(const Window& window) {
  int w = 0, h = 0;
  window.DrawableSize(w, h);
  // A zero side leaves the last usable screen size in place.
  if (w > 0 && h > 0 && (w != Screen::Width() || h != Screen::Height())) Screen::SetSize(w, h);
}

}  // namespace tumbo
