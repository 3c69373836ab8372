#include "app/desktop/AppIcon.h"

#include <gtest/gtest.h>

namespace tumbo {
namespace {

struct Pixel {
  int r, g, b, a;
};

Pixel At(const std::vector<std::uint8_t>& rgba, int size, float fx, float fy) {
  auto x = static_cast<int>(fx * static_cast<float>(size)), y = static_cast<int>(fy * static_cast<float>(size));
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// At every size the desktop asks for, the picture is the same die: clear corners, a light face
// and a dark pip in the middle and in each quarter (the five).
TEST(AppIcon, EverySizeShowsTheSameDie) {
  for (int size : kAppIconSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    auto rgba = AppIconPixels(size);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size) * size * 4);
    EXPECT_EQ(At(rgba, size, 0.0f, 0.0f).a, 0) << "corner";
    Pixel face = At(rgba, size, 0.5f, 0.16f);
    EXPECT_EQ(face.a, 255);
    EXPECT_GT(face.r + face.g + face.b, 3 * 200) << "face";
    for (auto [x, y] : {std::pair{0.5f, 0.5f}, {0.29f, 0.29f}, {0.71f, 0.29f}, {0.29f, 0.71f}, {0.71f, 0.71f}}) {
      Pixel pip = At(rgba, size, x, y);
      EXPECT_LT(pip.r + pip.g + pip.b, 3 * 90) << "pip at " << x << "," << y;
    }
    // Between two pips lies the face again (the pips do not run together at small sizes).
    Pixel between = At(rgba, size, 0.5f, 0.29f);
    EXPECT_GT(between.r + between.g + between.b, 3 * 160);
  }
}

// The home-screen icon is the same die on an opaque square, wholly inside the circle a launcher
// may cut it to: opaque everywhere, black at the corners and just inside the circle's edge, the
// face and the five pips where the smaller die has them.
TEST(AppIcon, MaskableIconKeepsTheDieInsideTheSafeCircle) {
  for (int size : kWebIconSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    auto rgba = AppIconPixels(size, IconBackdrop::Maskable);
    for (std::size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255) << "pixel " << i / 4;
    EXPECT_EQ(At(rgba, size, 0.0f, 0.0f).r, 0);
    // On the diagonals at 41 % of the side from the centre (just outside the safe circle): black.
    for (auto [x, y] : {std::pair{0.21f, 0.21f}, {0.79f, 0.21f}, {0.21f, 0.79f}, {0.79f, 0.79f}}) {
      Pixel p = At(rgba, size, x, y);
      EXPECT_LT(p.r + p.g + p.b, 3 * 40) << "outside the circle at " << x << "," << y;
    }
    Pixel face = At(rgba, size, 0.5f, 0.29f);
    EXPECT_GT(face.r + face.g + face.b, 3 * 160) << "face";
    for (auto [x, y] : {std::pair{0.5f, 0.5f}, {0.36f, 0.36f}, {0.64f, 0.36f}, {0.36f, 0.64f}, {0.64f, 0.64f}}) {
      Pixel pip = At(rgba, size, x, y);
      EXPECT_LT(pip.r + pip.g + pip.b, 3 * 90) << "pip at " << x << "," << y;
    }
  }
}

TEST(AppIcon, SvgHasTheFaceAndFivePips) {
  std::string svg = AppIconSvg();
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 512 512\""), std::string::npos);
  std::size_t rects = 0;
  for (auto at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) ++rects;
  EXPECT_EQ(rects, 3u + 5u);  // shadow, edge, face, five pips
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

}  // namespace
}  // namespace tumbo
