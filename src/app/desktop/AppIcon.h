#pragma once
// The app's icon: a white die showing five, drawn from one list of shapes so the SVG and every
// PNG size are the same picture.

#include <cstdint>
#include <string>
#include <vector>

namespace tumbo {

/// The sizes the desktop's hicolor theme looks for, in pixels.
inline constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

/// The icon as an SVG document (a 512-unit square view box).
std::string AppIconSvg();

/// The icon rasterised at size x size RGBA pixels (straight alpha, top row first), with analytic
/// anti-aliasing so small sizes stay crisp.
std::vector<std::uint8_t> AppIconPixels(int size);

}  // namespace tumbo
