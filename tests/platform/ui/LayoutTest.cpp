/*
 * Checks how canvas scaling, rect placement and the screen's safe area turn settings into
 * geometry. A UiTestContext supplies a scene with one canvas, on a 720 x 1280 screen unless a test
 * asks for another, and the expected bounds are canvas units with y up from the bottom-left. The
 * safe-area test works on the static Screen state directly, so it resets that state before and
 * after itself.
 */
#include <gtest/gtest.h>

#include "UiTestContext.h"
#include "platform/ui/Screen.h"

namespace tumbo {
namespace {

using testing::UiTestContext;

TEST(CanvasScaler, ExpandKeepsTheReferenceResolutionVisible) {
  struct Case {
    int w, h;
    float scale;
    glm::vec2 size;
  } cases[] = {
      {720, 1280, 1.0f, {720, 1280}},   // the reference itself
      {540, 960, 0.75f, {720, 1280}},   // the desktop window
      {1080, 2400, 1.5f, {720, 1600}},  // a tall phone: taller canvas
      {1280, 720, 0.5625f, {2275.56f, 1280}},  // landscape: wider canvas
  };
  for (const Case& c : cases) {
    // The scale is the smaller of width / 720 and height / 1280, so neither side shows less than
    // the reference: 1280 x 720 gives min(1.78, 0.5625), and 1280 / 0.5625 is 2275.56 units
    // across.
    UiTestContext ctx(c.w, c.h);
    auto& canvas = ctx.canvas->RequireComponent<Canvas>();
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas.Size().x, c.size.x, 0.05f) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas.Size().y, c.size.y, 0.05f) << c.w << "x" << c.h;
  }
}

TEST(RectTransform, AnchorsPivotAndOffsetPlaceTheRect) {
  UiTestContext ctx;
  SceneObject& panel = ctx.scene.CreateObject("Panel", ctx.canvas);
  auto& p = panel.AddComponent<RectTransform>();
  p.Stretch();
  // A bar along the bottom, 100 high, inset 10 at the sides.
  SceneObject& bar = ctx.scene.CreateObject("Bar", &panel);
  auto& b = bar.AddComponent<RectTransform>();
  b.SetAnchors({0, 0}, {1, 0});
  b.pivot = {0.5f, 0.0f};
  b.sizeDelta = {-20, 100};
  b.anchoredPosition = {0, 0};
  EXPECT_EQ(b.CanvasBounds(), (UiRect{10, 0, 700, 100}));
  // A child centred in the bar's top-right corner.
  SceneObject& dot = ctx.scene.CreateObject("Dot", &bar);
  auto& d = dot.AddComponent<RectTransform>();
  // The bar's top-right corner is at (710, 100), so a 20 x 20 rect centred there starts at (700,
  // 90).
  d.Place({1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
  EXPECT_EQ(d.CanvasBounds(), (UiRect{700, 90, 20, 20}));

  // Scale about the pivot, then set a local position.
  dot.transform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(d.CanvasBounds(), (UiRect{690, 80, 40, 40}));
  d.SetLocalPosition({0, 0});  // the bar's pivot: its bottom centre
  EXPECT_EQ(d.CanvasBounds(), (UiRect{340, -20, 40, 40}));

  // The anchors still span the panel's 720 units and sizeDelta is counted from that span, so a
  // width of 300 needs 300 - 720 = -420.
  b.SetSize({300, 50});
  EXPECT_FLOAT_EQ(b.Size().x, 300);
  EXPECT_FLOAT_EQ(b.sizeDelta.x, -420);
}

TEST(RectTransform, CanvasToLocalUndoesRotation) {
  UiTestContext ctx;
  SceneObject& o = ctx.Box("Arrow", {360, 640}, {100, 20});
  o.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  // The point lies 40 above the centre; turned back by 90 degrees it is 40 along the box's own x
  // axis.
  auto local = o.RequireComponent<RectTransform>().CanvasToLocal({360, 680});
  ASSERT_TRUE(local);
  EXPECT_NEAR(local->x, 40.0f, 1e-3f);
  EXPECT_NEAR(local->y, 0.0f, 1e-3f);
  EXPECT_EQ(ctx.HitNames({360, 680}), "Arrow");  // the rotated bar now stands upright
  EXPECT_EQ(ctx.HitNames({400, 640}), "");
}

TEST(Screen, SafeAreaParsingAndClipping) {
  auto area = Screen::ParseSafeArea("0,0,540,900");
  ASSERT_TRUE(area) << area.Error();
  EXPECT_EQ(*area, (PixelRect{0, 0, 540, 900}));
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "a,0,1,1", "0,0,0,10", "-1,0,10,10", "0,0,10,", "0,,10,10"}) {
    auto refused = Screen::ParseSafeArea(bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_NE(refused.Error().find("x,y,w,h"), std::string::npos) << bad;
  }
  Screen::Reset();
  Screen::SetSize(540, 960);
  EXPECT_EQ(Screen::SafeArea(), (PixelRect{0, 0, 540, 960}));
  Screen::SetSafeArea(PixelRect{0, 0, 540, 2000});
  EXPECT_EQ(Screen::SafeArea(), (PixelRect{0, 0, 540, 960}));  // clipped to the screen
  Screen::Reset();
}

}  // namespace
}  // namespace tumbo
