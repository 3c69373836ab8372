#pragma once
// A row of the screen table: for one UiScreen its name, scene object name, strip slot, title, the
// screen its back button (and Escape) returns to, and the builder of its panel and children. The
// app's rows are in interface/ScreenTable.cpp; the interface builds the strip from them and hands
// them to the navigation (UIController), which takes names and slots from nowhere else.

#include <functional>
#include <string_view>

#include "platform/host/SceneObject.h"
#include "shell/UiKit.h"
#include "shell/UiScreen.h"

namespace tumbo {

struct ScreenEntry;

/// Builds a screen's panel component and children into its (already stretched) screen object.
using ScreenBuilder = std::function<void(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette)>;

struct ScreenEntry {
  UiScreen screen;
  /// The screen's name, also its analytics value ("Floor").
  std::string_view name;
  /// The screen's scene object ("FloorScreen", not "Floor": the 3-D floor has that name).
  std::string_view objectName;
  /// Place on the strip in screen widths from the rolling screen (0): rule screens to its left,
  /// customization screens to its right; screens never shown side by side may share a slot.
  int slot;
  /// Heading shown at the top of the screen; empty for the rolling screen.
  std::string_view title;
  /// Where the back button and Escape go from this screen (itself for the rolling screen).
  UiScreen wayBack;
  ScreenBuilder build;
};

}  // namespace tumbo
