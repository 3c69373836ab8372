#pragma once
// The one table of screens: for each UiScreen its scene object name, title, the screen its back
// button (and Escape) returns to, and the builder of its panel and children. The interface's strip
// and bars are assembled from it (Interface.cpp); adding a screen is a panel, its layout file and
// a row here.

#include <functional>
#include <span>
#include <string_view>

#include "platform/host/SceneObject.h"
#include "shell/UiScreen.h"
#include "shell/UiKit.h"

namespace tumbo {

struct ScreenEntry;

/// Builds a screen's panel component and children into its (already stretched) screen object.
using ScreenBuilder = std::function<void(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette)>;

struct ScreenEntry {
  UiScreen screen;
  /// The screen's scene object ("FloorScreen", not "Floor": the 3-D floor has that name).
  std::string_view objectName;
  /// Heading shown at the top of the screen; empty for the rolling screen.
  std::string_view title;
  /// Where the back button and Escape go from this screen (itself for the rolling screen).
  UiScreen wayBack;
  ScreenBuilder build;
};

/// Every screen, in strip order of creation (the rolling screen first).
[[nodiscard]] std::span<const ScreenEntry> AllScreens();
/// The row of `screen`; asserts for a value outside the enumeration.
[[nodiscard]] const ScreenEntry& ScreenInfo(UiScreen screen);
/// The scene object name of a screen.
[[nodiscard]] inline std::string_view ScreenObjectName(UiScreen screen) { return ScreenInfo(screen).objectName; }

}  // namespace tumbo
