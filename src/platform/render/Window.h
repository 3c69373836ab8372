#pragma once
// The app's window: SDL2 with an OpenGL 3.3 core context (loaded through libepoxy), high-DPI
// aware, resizable, vsync. Raw SDL events go to one handler the app sets (the interface layer
// turns mouse and touch into pointer events); closing the window makes PumpEvents answer false.

#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace tumbo {

struct WindowDesc {
  std::string title = "Tumbo";
  /// Size in screen points (the drawable may have more pixels on high-DPI screens).
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  /// Hidden windows still render (tests with SDL_VIDEODRIVER=offscreen).
  bool hidden = false;
};

class Window {
 public:
  using EventHandler = std::function<void(const SDL_Event&)>;

  /// Opens the window and makes its GL context current; nullptr with `error` set on failure
  /// (no display, no GL 3.3).
  static std::unique_ptr<Window> Create(const WindowDesc& desc, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Every event of a PumpEvents call is passed here first (nullptr to stop).
  void SetEventHandler(EventHandler handler) { _handler = std::move(handler); }
  /// Handles all pending events; false once the user asked to close the window.
  bool PumpEvents();
  /// Shows the frame drawn since the last call (waits for vsync when on).
  void Present();

  /// Framebuffer size in pixels.
  void DrawableSize(int& width, int& height) const;
  /// Window size in screen points.
  void Size(int& width, int& height) const;
  /// Pixels per screen point (2 on a typical high-DPI screen).
  [[nodiscard]] float PixelScale() const;
  [[nodiscard]] bool CloseRequested() const { return _closeRequested; }
  [[nodiscard]] SDL_Window* Handle() const { return _window; }

 private:
  Window() = default;
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  EventHandler _handler;
  bool _closeRequested = false;
};

}  // namespace tumbo
