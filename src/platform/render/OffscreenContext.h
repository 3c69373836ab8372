#pragma once
// An OpenGL 3.3 core context without any window or display server: EGL on Mesa's surfaceless
// platform (no X, no Wayland; llvmpipe renders on the CPU when there is no GPU). There is no
// default framebuffer; the renderer draws into its own framebuffer objects.

#include <memory>
#include <string>

#include "platform/host/Result.h"

namespace tumbo {

class OffscreenContext {
 public:
  /// Creates the context and makes it current on this thread; fails when EGL or a suitable
  /// configuration is missing. `surfacelessOnly` refuses the fallback to the default display,
  /// which a window's context may be using (a helper beside a window asks for that).
  static Result<std::unique_ptr<OffscreenContext>> Create(bool surfacelessOnly = false);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  /// "EGL surfaceless" or "EGL pbuffer" (when the surfaceless platform is missing).
  [[nodiscard]] const std::string& Kind() const { return _kind; }

 private:
  OffscreenContext() = default;
  void* _display = nullptr;
  void* _context = nullptr;
  void* _surface = nullptr;
  std::string _kind;
};

}  // namespace tumbo
