#include <epoxy/gl.h>

#include "platform/render/Window.h"

#include <SDL2/SDL.h>

namespace tumbo {

std::unique_ptr<Window> Window::Create(const WindowDesc& desc, std::string* error) {
  auto fail = [&](const std::string& message) -> std::unique_ptr<Window> {
    if (error) *error = message + ": " + SDL_GetError();
    return nullptr;
  };
  if (desc.width <= 0 || desc.height <= 0) {
    if (error) *error = "window size must be positive";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start the video system");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own multisampled targets; the window needs only colour.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  std::unique_ptr<Window> w(new Window());
  w->_window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                                desc.height, flags);
  if (!w->_window) return fail("cannot open the window");
  w->_context = SDL_GL_CreateContext(w->_window);
  if (!w->_context) return fail("cannot create an OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(w->_window, w->_context);
  if (desc.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!desc.vsync) SDL_GL_SetSwapInterval(0);
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 or newer is needed";
    return nullptr;
  }
  return w;
}

Window::~Window() {
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (_handler) _handler(e);
    if (e.type == SDL_QUIT) _closeRequested = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
        e.window.windowID == SDL_GetWindowID(_window))
      _closeRequested = true;
  }
  return !_closeRequested;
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

}  // namespace tumbo
