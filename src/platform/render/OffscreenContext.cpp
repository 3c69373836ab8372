/*
 * Sets up an EGL display, a context and, if needed, a one-pixel pbuffer. Create tries the
 * surfaceless platform, then the default display, and stores each handle as soon as it is usable;
 * a failed step returns early and the destructor releases what was made so far. A process-wide
 * count of contexts per display, guarded by a mutex, decides when the display is terminated.
 */
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/render/OffscreenContext.h"

#include <map>
#include <mutex>

namespace tumbo {
namespace {

// Contexts on one display share it (EGL hands out one handle per platform and native display):
// the display is terminated when the last of this process's contexts on it goes.
std::mutex g_displaysMutex;
std::map<void*, int> g_displayUsers;

std::string EglError(const char* what) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " (EGL error 0x%04x)", static_cast<unsigned>(eglGetError()));
  return std::string(what) + buf;
}

}  // namespace

Result<std::unique_ptr<OffscreenContext>> OffscreenContext::Create(bool surfacelessOnly) {
  auto fail = [](const std::string& message) { return Failure{"offscreen OpenGL: " + message}; };
  std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
  EGLDisplay dpy = EGL_NO_DISPLAY;
  // The surfaceless platform needs no display server at all; fall back to the default display
  // (with a tiny pbuffer) where it is missing.
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    ctx->_kind = "EGL surfaceless";
  }
  EGLint major = 0, minor = 0;
  // The fallback is also taken when the surfaceless display exists but fails to initialize.
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
    if (surfacelessOnly) return fail("no EGL surfaceless platform");
    dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    ctx->_kind = "EGL pbuffer";
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) return fail(EglError("no EGL display"));
  }
  // From here on the destructor does its work, so the count must go up before the next step that
  // can fail; otherwise its decrement would take another context's share.
  ctx->_display = dpy;
  {
    std::lock_guard lock(g_displaysMutex);
    ++g_displayUsers[dpy];
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1)
    return fail(EglError("no EGL configuration for OpenGL with pbuffers"));
  // The bound API decides what eglCreateContext makes; EGL's default is OpenGL ES.
  if (!eglBindAPI(EGL_OPENGL_API)) return fail(EglError("EGL cannot bind the OpenGL API"));
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) return fail(EglError("cannot create an OpenGL 3.3 core context"));
  ctx->_context = context;
  EGLSurface surface = EGL_NO_SURFACE;
  // The surfaceless kind keeps EGL_NO_SURFACE, and its context is made current with no surface.
  if (ctx->_kind == "EGL pbuffer") {
    const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(dpy, config, pbufferAttribs);
    ctx->_surface = surface;
  }
  if (!eglMakeCurrent(dpy, surface, surface, context)) return fail(EglError("cannot make the context current"));
  return ctx;
}

OffscreenContext::~OffscreenContext() {
  // Still null when Create failed before a display was initialized.
  if (!_display) return;
  // EGL puts off destroying a context or surface that is still current, so both are let go first.
  eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (_surface) eglDestroySurface(_display, _surface);
  if (_context) eglDestroyContext(_display, _context);
  std::lock_guard lock(g_displaysMutex);
  // With two contexts on one display, the first destructor leaves the count at 1 and the second
  // terminates the display.
  if (--g_displayUsers[_display] == 0) {
    g_displayUsers.erase(_display);
    eglTerminate(_display);
  }
}

}  // namespace tumbo
