#pragma once
// The window's size, position and state across runs, kept in the preferences ("WindowPlacement").

#include <optional>
#include <string>
#include <string_view>

#include "platform/render/Window.h"

namespace tumbo {

/// The preferences key of the stored placement.
inline constexpr std::string_view WindowPlacementKey = "WindowPlacement";

/// "x,y,width,height,maximized,fullscreen" (the last two 0 or 1).
std::string FormatWindowPlacement(const WindowPlacement& placement);
/// The placement in `text`, or nullopt when it is not one (a size outside 160..8192 points, a
/// position beyond ±100,000, anything but six whole numbers).
std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text);

/// The placement stored by the last run, if any; a damaged value is logged once and ignored.
std::optional<WindowPlacement> LoadWindowPlacement();
void SaveWindowPlacement(const WindowPlacement& placement);

}  // namespace tumbo
