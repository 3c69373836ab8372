#pragma once
// One offscreen GL context for the whole test process, made current on first use and kept to the
// end (so the GL driver stays loaded and the leak checker can name what the driver still holds).
// Fixtures skip their tests when the machine offers none.

#include <memory>
#include <string>
#include <utility>

#include "platform/render/OffscreenContext.h"

namespace tumbo::testing {

/// The context, or null with `why` saying why there is none. Main thread only.
inline OffscreenContext* SharedGlContext(std::string& why) {
  static OffscreenContext* context = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!std::exchange(tried, true)) {
    auto made = OffscreenContext::Create();
    if (made)
      context = made->release();
    else
      failure = made.Error();
  }
  why = failure;
  return context;
}

}  // namespace tumbo::testing
