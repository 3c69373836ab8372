#include "platform/render/detail/MipChain.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tumbo::detail {
namespace {

struct SrgbTables {
  std::array<float, 256> toLinear{};
  // Linear light in 1/4095 steps back to the nearest sRGB byte.
  std::array<std::uint8_t, 4096> toSrgb{};
  SrgbTables() {
    for (int i = 0; i < 256; ++i) {
      float v = static_cast<float>(i) / 255.0f;
      toLinear[static_cast<std::size_t>(i)] = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    }
    for (int i = 0; i < 4096; ++i) {
      float l = static_cast<float>(i) / 4095.0f;
      float s = l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
      toSrgb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(s, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
};

const SrgbTables& Tables() {
  static const SrgbTables tables;
  return tables;
}

}  // namespace

void HalveRgba8(const std::uint8_t* src, int w, int h, bool srgb, std::vector<std::uint8_t>& out, int& outW,
                int& outH) {
  outW = std::max(1, w / 2);
  outH = std::max(1, h / 2);
  out.resize(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) * 4);
  const SrgbTables& t = Tables();
  auto at = [&](int x, int y) {
    x = std::min(x, w - 1);
    y = std::min(y, h - 1);
    return src + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
  };
  for (int y = 0; y < outH; ++y)
    for (int x = 0; x < outW; ++x) {
      const std::uint8_t* p[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1), at(2 * x + 1, 2 * y + 1)};
      std::uint8_t* d = out.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(outW) + static_cast<std::size_t>(x)) * 4;
      for (int c = 0; c < 4; ++c) {
        if (srgb && c < 3) {
          float sum = t.toLinear[p[0][c]] + t.toLinear[p[1][c]] + t.toLinear[p[2][c]] + t.toLinear[p[3][c]];
          d[c] = t.toSrgb[static_cast<std::size_t>(std::clamp(sum * 0.25f, 0.0f, 1.0f) * 4095.0f + 0.5f)];
        } else {
          d[c] = static_cast<std::uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
        }
      }
    }
}

}  // namespace tumbo::detail
