// The interface renderer's glyph pages on an offscreen EGL context (skipped without one): a page
// is uploaded glyph by glyph as text appears, and must draw what a page uploaded whole draws.

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/DrawList.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/gl/UiGlRenderer.h"
#include "support/SharedGlContext.h"

namespace tumbo {
namespace {

// The driver's allocations kept to the end are named for the leak checker in GlBackendTest.cpp.

constexpr int kWidth = 320;
constexpr int kHeight = 96;
// The lists are drawn magnified (1.6 times), so that filtering reads the texels around each
// glyph too: they must be 0.
constexpr int kListWidth = 200;
constexpr int kListHeight = 60;

/// An RGBA8 target of kWidth x kHeight that one or more renderers draw into.
class UiGlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing::SharedGlContext(why)) GTEST_SKIP() << why;
    if (!Font::Get(FontFace::Regular)) GTEST_SKIP() << "no interface font installed";
    glGenFramebuffers(1, &_fbo);
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  }
  void TearDown() override {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_color) glDeleteTextures(1, &_color);
  }

  /// The list that sets `text` at `pixelSize` (glyphs are rasterised into the atlas on the way).
  static DrawList TextList(const std::string& text, int pixelSize) {
    GlyphAtlas::Instance().BeginFrame();
    DrawList list;
    list.width = kListWidth;
    list.height = kListHeight;
    UiPainter painter(list, glm::mat4(1.0f), {0, 0, kListWidth, kListHeight});
    Font& font = *Font::Get(FontFace::Regular);
    float pen = 4.0f;
    for (char32_t c : DecodeUtf8(text)) {
      const GlyphInfo& g = font.Glyph(c, pixelSize);
      if (g.inAtlas && g.width > 0) {
        const float x = pen + static_cast<float>(g.bearingX);
        const float y = 45.0f - static_cast<float>(g.bearingY);
        painter.Glyph({x, y, static_cast<float>(g.width), static_cast<float>(g.height)}, g.uvTopLeft, g.uvBottomRight,
                      g.page, {1, 1, 1, 1});
      }
      pen += g.advance;
    }
    return list;
  }
  std::vector<std::uint8_t> Draw(UiGlRenderer& renderer, const DrawList& list) {
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Draw(list, kWidth, kHeight);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }
  static std::unique_ptr<UiGlRenderer> MakeRenderer() {
    auto made = UiGlRenderer::Create();
    EXPECT_TRUE(made) << made.Error();
    return made ? std::move(*made) : nullptr;
  }

  GLuint _fbo = 0, _color = 0;
};

TEST_F(UiGlRendererTest, GlyphsUploadedAsTheyAppearDrawLikeAPageUploadedAtOnce) {
  auto early = MakeRenderer();
  ASSERT_TRUE(early);
  // The early renderer sees the text grow frame by frame (each new glyph its own upload), at
  // sizes that land on shelves of their own.
  const std::string texts[] = {"Roll", "Roll the dice", "Rolled 17 with 3 dice"};
  for (const std::string& t : texts) (void)Draw(*early, TextList(t, 22));
  for (const std::string& t : texts) (void)Draw(*early, TextList(t, 14));
  const DrawList large = TextList("Rolled 17 with 3 dice", 22);
  const DrawList small = TextList("Rolled 17 with 3 dice", 14);
  const auto earlyLarge = Draw(*early, large);
  const auto earlySmall = Draw(*early, small);
  EXPECT_NE(earlyLarge, std::vector<std::uint8_t>(earlyLarge.size(), 0)) << "the text is drawn";

  // A renderer made now finds the glyphs there and uploads the page whole, from zeros.
  auto late = MakeRenderer();
  ASSERT_TRUE(late);
  EXPECT_EQ(Draw(*late, large), earlyLarge);
  EXPECT_EQ(Draw(*late, small), earlySmall);
}

TEST_F(UiGlRendererTest, AnEmptiedAtlasLeavesNoTexelOfItsOldGlyphs) {
  auto renderer = MakeRenderer();
  ASSERT_TRUE(renderer);
  // Uploaded: glyphs at the top of the first page, where the refill below lands again.
  (void)Draw(*renderer, TextList("Wobbly glyphs @#%", 40));
  // Large glyphs until one finds no room: the next list empties the atlas and sets its text
  // from the first page's top again, over the texels of the old glyphs.
  const std::uint64_t before = GlyphAtlas::Instance().Generation();
  Font& font = *Font::Get(FontFace::Regular);
  for (int size = 60; size < 1000 && font.Glyph(U'W', size).inAtlas; size += 5) {
  }
  const DrawList again = TextList("Rolled", 33);
  ASSERT_NE(GlyphAtlas::Instance().Generation(), before) << "the atlas was emptied";
  const auto drawn = Draw(*renderer, again);
  auto fresh = MakeRenderer();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(Draw(*fresh, again), drawn) << "the kept texture was zeroed before the new glyphs went in";
}

}  // namespace
}  // namespace tumbo
