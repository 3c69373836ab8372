#include <gtest/gtest.h>

#include "platform/ui/Contrast.h"

namespace tumbo {
namespace {

TEST(Contrast, RatiosOfKnownPairs) {
  const glm::vec4 black{0, 0, 0, 1}, white{1, 1, 1, 1};
  EXPECT_NEAR(Contrast::Ratio(black, white), 21.0f, 1e-3f);
  EXPECT_NEAR(Contrast::Ratio(white, black), 21.0f, 1e-3f);
  EXPECT_NEAR(Contrast::Ratio({0.3f, 0.6f, 0.2f, 1}, {0.3f, 0.6f, 0.2f, 0.5f}), 1.0f, 1e-6f) << "alpha plays no part";
  // Mid grey #777777 on white is the usual borderline of 4.48:1.
  EXPECT_NEAR(Contrast::Ratio({0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}, white), 4.48f, 0.01f);
  EXPECT_EQ(Contrast::BlackOrWhiteOn({1, 1, 0, 1}), black);
  EXPECT_EQ(Contrast::BlackOrWhiteOn({0.1f, 0.1f, 0.4f, 1}), white);
}

// Over a grid of colours on a grid of backgrounds: the answer always reads, a colour that
// already reads is kept, and alpha survives.
TEST(Contrast, ReadableOnAlwaysReadsAndKeepsWhatAlreadyDoes) {
  std::vector<glm::vec4> colours;
  for (float r : {0.0f, 0.3f, 0.6f, 1.0f})
    for (float g : {0.0f, 0.3f, 0.6f, 1.0f})
      for (float b : {0.0f, 0.3f, 0.6f, 1.0f}) colours.push_back({r, g, b, 0.8f});
  for (const glm::vec4& background : colours) {
    EXPECT_GE(Contrast::Ratio(Contrast::BlackOrWhiteOn(background), background), 4.58f);
    for (const glm::vec4& colour : colours) {
      for (float least : {Contrast::kGraphics, Contrast::kText}) {
        const glm::vec4 shown = Contrast::ReadableOn(colour, background, least);
        EXPECT_GE(Contrast::Ratio(shown, background), least)
            << colour.r << "," << colour.g << "," << colour.b << " on " << background.r << "," << background.g << ","
            << background.b;
        EXPECT_EQ(shown.a, 0.8f);
        if (Contrast::Ratio(colour, background) >= least) {
          EXPECT_EQ(shown, colour);
        }
      }
    }
  }
}

// A dark blue on the dark grey of a button turns lighter and stays blue.
TEST(Contrast, ADarkColourOnADarkGroundLightensKeepingItsHue) {
  const glm::vec4 ground{0.17f, 0.18f, 0.22f, 1}, blue{0.1f, 0.15f, 0.55f, 1};
  ASSERT_LT(Contrast::Ratio(blue, ground), 3.0f);
  const glm::vec4 shown = Contrast::ReadableOn(blue, ground, Contrast::kGraphics);
  EXPECT_GT(Contrast::Luminance(shown), Contrast::Luminance(blue));
  EXPECT_GT(shown.b, shown.r);
  EXPECT_GT(shown.b, shown.g);
  EXPECT_LT(Contrast::Ratio(shown, ground), 3.3f) << "just far enough, not white";
}

}  // namespace
}  // namespace tumbo
