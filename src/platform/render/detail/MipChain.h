#pragma once
// Mipmaps made on the CPU. On a software rasterizer glGenerateMipmap compiles a blit shader for
// each texture format and then runs it texel by texel (80-100 ms for the first 512 x 512 sRGB
// texture); a box filter here costs a few milliseconds.

#include <cstdint>
#include <vector>

namespace tumbo::detail {

/// The next mip level of an RGBA8 image of w x h texels: each side halved (at least 1), each texel
/// the mean of the 2 x 2 block above it (blocks past an odd edge repeat its last row or column).
/// With `srgb` the red, green and blue bytes are averaged in linear light; alpha (and every byte
/// of a linear image) is averaged as it stands.
void HalveRgba8(const std::uint8_t* src, int w, int h, bool srgb, std::vector<std::uint8_t>& out, int& outW,
                int& outH);

}  // namespace tumbo::detail
