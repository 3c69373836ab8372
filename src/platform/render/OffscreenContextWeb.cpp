// A browser has no GL context without a canvas: offscreen rendering (screenshots, drive's shot)
// stays with the desktop build.

#include "platform/render/OffscreenContext.h"

namespace tumbo {

Result<std::unique_ptr<OffscreenContext>> OffscreenContext::Create(bool) {
  return Failure{"offscreen OpenGL: a browser has no GL context without a canvas (use the desktop build)"};
}

// Never made here; its EGL handles stay empty.
OffscreenContext::~OffscreenContext() { static_cast<void>(_display), static_cast<void>(_context), static_cast<void>(_surface); }

}  // namespace tumbo
