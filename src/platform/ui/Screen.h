#pragma once
// The device's screen as the interface sees it: its size in pixels and its safe area (the part
// not hidden by notches or rounded corners). Both are set by the app shell (the window, or a
// headless command) before the scene is built and whenever the window changes size.
//
// Pixel coordinates here, in pointer events and in draw lists run from the bottom-left corner of
// the screen, x to the right and y up.

#include <optional>

#include "platform/host/Result.h"
#include <string>
#include <string_view>

namespace tumbo {

/// A rectangle in pixels: bottom-left corner (x, y), width and height.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Screen {
 public:
  Screen() = delete;

  /// Screen size in pixels; default 540 x 960 (the desktop window's default).
  static int Width();
  static int Height();
  /// Sets the size (both at least 1). A simulated safe area is clipped to the new size.
  static void SetSize(int width, int height);

  /// The safe area: the whole screen unless a simulated one was set.
  static PixelRect SafeArea();
  /// Simulates a notch: the safe area becomes `area` clipped to the screen. nullopt restores the
  /// whole screen.
  static void SetSafeArea(std::optional<PixelRect> area);
  [[nodiscard]] static bool HasSimulatedSafeArea();

  /// Restores the defaults (540 x 960, no simulated safe area); for tests.
  static void Reset();

  /// Reads "x,y,w,h" (pixels, numbers >= 0, width and height > 0; y counted from the bottom
  /// edge). A malformed text fails with a message quoting it and saying what was wrong (without
  /// naming an option).
  static Result<PixelRect> ParseSafeArea(std::string_view text);
};

}  // namespace tumbo
