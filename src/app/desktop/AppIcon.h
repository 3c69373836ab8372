#pragma once
// The app's icon: a white die showing five, drawn from one list of shapes so the SVG, every PNG
// size of the desktop and the browser's home-screen icons are the same picture.

#include <cstdint>
#include <string>
#include <vector>

namespace tumbo {

/// The sizes the desktop's hicolor theme looks for, in pixels.
inline constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

/// Where the die stands. Desktop: on nothing (the theme's background shows). Maskable: smaller, on
/// an opaque black square, inside the central circle a phone's launcher may cut the icon to.
enum class IconBackdrop { Desktop, Maskable };

/// The browser's home-screen icon sizes, in pixels.
inline constexpr int kWebIconSizes[] = {192, 512};

/// The icon as an SVG document (a 512-unit square view box).
std::string AppIconSvg();

/// The icon rasterised at size x size RGBA pixels (straight alpha, top row first), with analytic
/// anti-aliasing so small sizes stay crisp.
std::vector<std::uint8_t> AppIconPixels(int size, IconBackdrop backdrop = IconBackdrop::Desktop);

}  // namespace tumbo
