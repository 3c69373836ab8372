#pragma once
// The interface on top of the 3-D picture: sets the renderer's overlay pass to build the scene's
// draw list and draw it with OpenGL, and turns a window's mouse and touch events into interface
// input. Create it with the GL context current; it must be destroyed before the context.
//
// Typical frame of a windowed app:
//   window.SetEventHandler([&](const SDL_Event& e) { overlay->HandleEvent(e, window); });
//   window.PumpEvents();  overlay->SyncScreen(window);  scene.Tick(dt);
//   renderer.Render(scene, w, h);  renderer.BlitToWindow(w, h);  window.Present();

#include <memory>
#include <string>

#include "platform/host/Result.h"
#include "platform/ui/DrawList.h"

union SDL_Event;

namespace tumbo {

class Renderer;
class Scene;
class UiGlRenderer;
class Window;

class UiOverlay {
 public:
  /// Fails when the GL drawing cannot be set up.
  static Result<std::unique_ptr<UiOverlay>> Create(Scene& scene, Renderer& renderer);
  ~UiOverlay();
  UiOverlay(const UiOverlay&) = delete;
  UiOverlay& operator=(const UiOverlay&) = delete;

  /// Queues the pointer input of a window event; false for other events. While a mouse button or
  /// a finger is down, frames keep coming (long presses and drags change things without events).
  bool HandleEvent(const SDL_Event& event, const Window& window);
  /// Makes the interface's screen size the window's drawable size.
  void SyncScreen(const Window& window);

  /// The draw list of the last frame.
  [[nodiscard]] const DrawList& LastDrawList() const { return _list; }
  [[nodiscard]] int LastDrawCalls() const;

 private:
  UiOverlay(Scene& scene, Renderer& renderer, std::unique_ptr<UiGlRenderer> gl);
  Scene& _scene;
  Renderer& _renderer;
  std::unique_ptr<UiGlRenderer> _gl;
  DrawList _list;
  int _pointersDown = 0;
};

}  // namespace tumbo
