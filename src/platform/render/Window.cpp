#include "platform/render/GlDialect.h"

#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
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

/// Whether a rectangle (screen points) overlaps a connected display by a usable amount, so a window
/// placed there could be seen and grabbed.
bool OnSomeDisplay(int x, int y, int width, int height) {
  constexpr int kGrabbable = 64;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect d;
    if (SDL_GetDisplayUsableBounds(i, &d) != 0 && SDL_GetDisplayBounds(i, &d) != 0) continue;
    int overlapW = std::min(x + width, d.x + d.w) - std::max(x, d.x);
    int overlapH = std::min(y + height, d.y + d.h) - std::max(y, d.y);
    if (overlapW >= kGrabbable && overlapH >= kGrabbable) return true;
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

bool Window::ShowNotice(const std::string& title, const std::string& text) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // With the video system up, SDL shows the box through its driver: never a blocking X11 box on
  // a headless run that merely has a DISPLAY set.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool shown = driver && !IsHeadlessDriver(driver) &&
               SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shown;
}

Result<std::unique_ptr<Window>> Window::Create(const WindowDesc& desc) {
  auto fail = [](const std::string& message) -> Result<std::unique_ptr<Window>> {
    return Failure{message + ": " + SDL_GetError()};
  };
  int width = desc.placement ? desc.placement->width : desc.width;
  int height = desc.placement ? desc.placement->height : desc.height;
  if (width <= 0 || height <= 0) return Failure{"window size must be positive"};
  // SDL reads the desktop class of its windows from these when the video system starts.
  setenv("SDL_VIDEO_X11_WMCLASS", desc.className.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", desc.className.c_str(), 0);
  // SIGINT and SIGTERM are the app's to handle (see StopSignals): SDL's own handlers would turn
  // them into a quit event that a sleeping loop does not see.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start the video system");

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
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (desc.placement && OnSomeDisplay(desc.placement->x, desc.placement->y, width, height)) {
    x = desc.placement->x;
    y = desc.placement->y;
  }
  w->_window = SDL_CreateWindow(desc.title.c_str(), x, y, width, height, flags);
  if (!w->_window) return fail("cannot open the window");
  SDL_SetWindowMinimumSize(w->_window, std::min(desc.minWidth, width), std::min(desc.minHeight, height));
  w->RememberRestored();
  if (desc.placement && desc.placement->maximized) SDL_MaximizeWindow(w->_window);
  if (desc.placement && desc.placement->fullscreen) SDL_SetWindowFullscreen(w->_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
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
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                                      e.window.event == SDL_WINDOWEVENT_RESTORED))
      RememberRestored();
    // Fullscreen is the desktop's business, not the app's: F11 never reaches the interface.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
      if (!e.key.repeat) ToggleFullscreen();
      continue;
    }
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

void Window::RememberRestored() {
  Uint32 flags = SDL_GetWindowFlags(_window);
  if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) return;
  SDL_GetWindowPosition(_window, &_restored.x, &_restored.y);
  SDL_GetWindowSize(_window, &_restored.width, &_restored.height);
}

WindowPlacement Window::Placement() const {
  WindowPlacement p = _restored;
  Uint32 flags = SDL_GetWindowFlags(_window);
  p.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  p.fullscreen = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  return p;
}

void Window::ToggleFullscreen() {
  bool fullscreen = (SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  if (!fullscreen) RememberRestored();
  SDL_SetWindowFullscreen(_window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::Raise() {
  if ((SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(_window);
  SDL_RaiseWindow(_window);
}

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
