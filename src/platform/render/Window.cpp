#include "platform/render/GlDialect.h"

#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <cstdlib>
#include <string_view>

namespace tumbo {
namespace {

bool IsHeadlessDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

/// SDL_VIDEODRIVER names the driver (it may list several, comma-separated).
bool DriverAskedFor(std::string_view driver) {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  if (!env) return false;
  std::string_view list(env);
  while (!list.empty()) {
    auto comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

Status Window::CheckDisplay() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return Failure{std::string("cannot start the video system: ") + SDL_GetError()};
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (IsHeadlessDriver(driver) && !DriverAskedFor(driver))
    return Failure{
        "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset, or the display "
        "refused the connection). Run it on a virtual display with 'xvfb-run tumbo', or without any "
        "display with 'SDL_VIDEODRIVER=offscreen tumbo'"};
  return {};
}

Result<std::unique_ptr<Window>> Window::Create(const WindowDesc& desc) {
  auto fail = [](const std::string& message) -> Result<std::unique_ptr<Window>> {
    return Failure{message + ": " + SDL_GetError()};
  };
  if (desc.width <= 0 || desc.height <= 0) return Failure{"window size must be positive"};
  // SIGINT and SIGTERM are the app's to handle (see StopSignals): SDL's own handlers would turn
  // them into a quit event that a sleeping loop does not see.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start the video system");
  int width = desc.width, height = desc.height;
#ifdef __EMSCRIPTEN__
  // WebGL 2. The page sizes the canvas with CSS (the whole screen); the window takes that size in
  // CSS pixels and SDL gives the drawable the device's pixel ratio.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  if (double cssW = 0, cssH = 0; emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS &&
                                  cssW >= 1 && cssH >= 1) {
    width = static_cast<int>(cssW);
    height = static_cast<int>(cssH);
  }
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own multisampled targets; the window needs only colour.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  std::unique_ptr<Window> w(new Window());
  w->_window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
  if (!w->_window) return fail("cannot open the window");
  w->_context = SDL_GL_CreateContext(w->_window);
  if (!w->_context) return fail("cannot create an OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(w->_window, w->_context);
#ifdef __EMSCRIPTEN__
  // Frames come on the browser's animation frame, which follows the display.
  w->_vsync = true;
#else
  if (desc.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!desc.vsync) SDL_GL_SetSwapInterval(0);
  w->_vsync = SDL_GL_GetSwapInterval() != 0;
#endif
  if (gl::Version() < 33) return Failure{"OpenGL 3.3 or newer is needed"};
  w->_noInput = IsHeadlessDriver(w->Driver());
  w->_wakeEvent = SDL_RegisterEvents(1);
  return w;
}

Window::~Window() {
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PumpEvents() {
  Poll();
  return !QuitRequested();
}

bool Window::Poll() {
  bool any = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    any = true;
    if (e.type == _wakeEvent) continue;
    if (_handler) _handler(e);
    if (e.type == SDL_QUIT) _closeRequested = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
        e.window.windowID == SDL_GetWindowID(_window))
      _closeRequested = true;
  }
  {
    std::lock_guard lock(_wakeMutex);
    any = any || _woken;
    _woken = false;
  }
  return any;
}

#ifdef __EMSCRIPTEN__

// The browser calls the loop again on its next animation frame; a wait would block the page.
void Window::Wait() {}

// Wait never blocks here: the flag is all the next turn needs.
void Window::Wake() {
  std::lock_guard lock(_wakeMutex);
  _woken = true;
}

#else

void Window::Wait() {
  if (_noInput) {
    // Nothing but Wake can bring an event: sleep on it rather than on SDL's queue, which the
    // offscreen driver would poll every millisecond.
    std::unique_lock lock(_wakeMutex);
    _wakeCv.wait(lock, [this] { return _woken || _closeAsked.load(); });
    return;
  }
  {
    std::lock_guard lock(_wakeMutex);
    if (_woken || _closeAsked.load()) return;
  }
  SDL_WaitEvent(nullptr);
}

void Window::Wake() {
  {
    std::lock_guard lock(_wakeMutex);
    _woken = true;
  }
  _wakeCv.notify_all();
  if (!_noInput && _wakeEvent != static_cast<std::uint32_t>(-1)) {
    SDL_Event e{};
    e.type = _wakeEvent;
    SDL_PushEvent(&e);
  }
}

#endif

void Window::Close() {
  _closeAsked = true;
  Wake();
}

void Window::Present() { SDL_GL_SwapWindow(_window); }

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(_window, &width, &height); }

void Window::Size(int& width, int& height) const { SDL_GetWindowSize(_window, &width, &height); }

float Window::PixelScale() const {
  int pw = 0, ph = 0, w = 0, h = 0;
  DrawableSize(pw, ph);
  Size(w, h);
  return w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(_window, &mode) != 0) return 0;
  return mode.refresh_rate;
}

std::string Window::Driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace tumbo
