#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "UiTestContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/Icon.h"
#include "platform/ui/MaterialIcons.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace tumbo {
namespace {

using testing::UiTestContext;

struct Bounds {
  glm::vec2 lo{1e9f}, hi{-1e9f};
};

Bounds VertexBounds(const DrawList& list, std::size_t firstVertex = 0) {
  Bounds b;
  for (std::size_t i = firstVertex; i < list.vertices.size(); ++i) {
    b.lo = glm::min(b.lo, list.vertices[i].position);
    b.hi = glm::max(b.hi, list.vertices[i].position);
  }
  return b;
}

TEST(DrawList, RectanglesInPixelsWithColours) {
  UiTestContext ctx(540, 960);  // 0.75 pixels per canvas unit
  SceneObject& o = ctx.Box("Panel", {360, 640}, {200, 100});
  o.RequireComponent<Image>().color = {1, 0, 0, 1};
  DrawList list;
  ctx.Ui().BuildDrawList(list);
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.width, 540);
  EXPECT_EQ(list.TriangleCount(), 2u);
  Bounds b = VertexBounds(list);
  EXPECT_EQ(b.lo, glm::vec2(195, 442.5f));
  EXPECT_EQ(b.hi, glm::vec2(345, 517.5f));
  EXPECT_EQ(list.vertices[0].color, PackColor({1, 0, 0, 1}));
  EXPECT_EQ(list.commands[0].texture.kind, UiTextureKind::None);
}

TEST(DrawList, HiddenAndTransparentThingsDrawNothing) {
  UiTestContext ctx;
  ctx.Box("Clear", {100, 100}, {50, 50}).RequireComponent<Image>().color.a = 0.0f;
  ctx.Box("Off", {100, 100}, {50, 50}).RequireComponent<Image>().SetEnabled(false);
  ctx.Box("Hidden", {100, 100}, {50, 50}).SetActive(false);
  DrawList list;
  ctx.Ui().BuildDrawList(list);
  EXPECT_EQ(list.TriangleCount(), 0u);
  EXPECT_TRUE(list.commands.empty());
}

TEST(DrawList, RoundedCornersStayInsideTheRectAndFadeOut) {
  UiTestContext ctx;
  auto& img = ctx.Box("Pill", {360, 640}, {200, 80}).RequireComponent<Image>();
  img.cornerRadius = 40.0f;
  DrawList list;
  ctx.Ui().BuildDrawList(list);
  Bounds b = VertexBounds(list);
  // Anti-aliased edge: half a pixel out at most.
  EXPECT_NEAR(b.lo.x, 260.0f, 0.6f);
  EXPECT_NEAR(b.hi.y, 680.0f, 0.6f);
  bool faded = std::any_of(list.vertices.begin(), list.vertices.end(), [](const UiVertex& v) { return (v.color >> 24) == 0; });
  EXPECT_TRUE(faded);
  // No vertex in the cut-off corner region.
  for (const auto& v : list.vertices) EXPECT_FALSE(v.position.x < 268 && v.position.y > 672) << v.position.x << "," << v.position.y;
}

// A frame with square corners (a border, no radius), and pills whose round ends meet: every
// vertex is a number and lies on the rectangle's outline, give or take the edge's fade.
TEST(DrawList, SquareBordersAndFullyRoundedEndsStayFinite) {
  struct Case {
    glm::vec2 size;
    float radius, border;
  };
  for (Case c : {Case{{360, 360}, 0, 3}, Case{{460, 12}, 6, 0}, Case{{460, 12}, 6, 2}, Case{{200, 80}, 0, 0}}) {
    SCOPED_TRACE("size " + std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + ", radius " +
                 std::to_string(c.radius) + ", border " + std::to_string(c.border));
    UiTestContext ctx(720, 1280);  // one pixel per canvas unit
    auto& img = ctx.Box("Frame", {360, 640}, c.size).RequireComponent<Image>();
    img.cornerRadius = c.radius;
    img.borderWidth = c.border;
    DrawList list;
    ctx.Ui().BuildDrawList(list);
    ASSERT_GT(list.TriangleCount(), 0u);
    for (const auto& v : list.vertices) ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    Bounds b = VertexBounds(list);
    EXPECT_NEAR(b.lo.x, 360 - c.size.x / 2, 1.0f);
    EXPECT_NEAR(b.hi.y, 640 + c.size.y / 2, 1.0f);
  }
}

// How opaque the list draws a point: the triangles covering it, each with its vertices' alpha
// interpolated, laid over one another.
float CoverageAt(const DrawList& list, glm::vec2 p) {
  float clear = 1.0f;
  for (std::size_t t = 0; t + 2 < list.indices.size(); t += 3) {
    const UiVertex* v[3];
    for (int k = 0; k < 3; ++k) v[k] = &list.vertices[list.indices[t + static_cast<std::size_t>(k)]];
    const glm::vec2 a = v[0]->position, b = v[1]->position, c = v[2]->position;
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(area) < 1e-9f) continue;
    const float u = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / area;
    const float w = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / area;
    const float z = 1.0f - u - w;
    if (u < 0.0f || w < 0.0f || z < 0.0f) continue;
    const float alpha = (u * static_cast<float>(v[0]->color >> 24) + w * static_cast<float>(v[1]->color >> 24) +
                         z * static_cast<float>(v[2]->color >> 24)) / 255.0f;
    clear *= 1.0f - alpha;
  }
  return 1.0f - clear;
}

// A round button (radius half its side) with a drop shadow: where its corner arcs meet (left,
// right, top, bottom), the shadow's soft edge is as light as anywhere else around it, never a
// darker sliver where pieces of the edge lie over one another.
TEST(DrawList, RoundShadowsFadeEvenlyAllRound) {
  struct Case {
    int w, h;
    glm::vec2 centre;
    float side, softness;
  };
  const Case cases[] = {{540, 960, {76, 1204}, 88, 14}, {1170, 2532, {76, 1482}, 88, 14}, {1170, 2532, {644, 1482}, 88, 14},
                        {720, 1280, {360, 640}, 96, 28}};
  for (const Case& c : cases) {
    UiTestContext ctx(c.w, c.h);
    auto& img = ctx.Box("Round", c.centre, {c.side, c.side}).RequireComponent<Image>();
    img.color = {0.2f, 0.2f, 0.2f, 1.0f};
    img.cornerRadius = 1e4f;
    img.shadowSoftness = c.softness;
    img.shadowOffset = {0, 0};
    img.shadowColor = {0, 0, 0, 0.3f};
    DrawList list;
    ctx.Ui().BuildDrawList(list);
    ASSERT_FALSE(list.vertices.empty());
    const float k = static_cast<float>(c.w) / ctx.canvas->RequireComponent<RectTransform>().Size().x;
    const glm::vec2 centre = c.centre * k;
    const float radius = c.side * 0.5f * k;
    // Rings through the soft edge outside the button, a point every degree: the shadow fades
    // from 0.3 at the middle of its edge to nothing at its outer end.
    for (float out : {0.1f, 0.25f, 0.4f}) {
      for (int deg = 0; deg < 360; ++deg) {
        const float a = (static_cast<float>(deg) + 0.37f) * 3.14159265f / 180.0f;  // off the fan's seams
        const glm::vec2 p = centre + (radius + out * c.softness * k) * glm::vec2(std::cos(a), std::sin(a));
        EXPECT_LE(CoverageAt(list, p), 0.3f * (0.5f - out) + 0.03f)
            << c.w << "x" << c.h << " at " << c.centre.x << "," << c.centre.y << ": " << deg << " degrees, "
            << out << " into the edge";
      }
    }
  }
}

// Area of the convex hull of the list's vertices.
float HullArea(const DrawList& list) {
  std::vector<glm::vec2> p;
  for (const UiVertex& v : list.vertices) p.push_back(v.position);
  std::sort(p.begin(), p.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<glm::vec2> hull(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
    hull[k++] = p[i - 1];
  }
  float area = 0.0f;
  for (std::size_t i = 0; i + 1 < k; ++i) area += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
  return 0.5f * std::abs(area);
}

float TriangleArea(const DrawList& list) {
  float area = 0.0f;
  for (std::size_t t = 0; t + 2 < list.indices.size(); t += 3) {
    const glm::vec2 a = list.vertices[list.indices[t]].position, b = list.vertices[list.indices[t + 1]].position,
                    c = list.vertices[list.indices[t + 2]].position;
    area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  return area;
}

// Filled shapes of every proportion (wide and tall bars, pills, a circle, square corners): the
// triangles tile the shape with its soft edge (their areas add up to the outline's), and every
// point well inside is covered exactly once, so a half-clear colour shows as half, never a
// quarter (a gap) or three quarters (an overlap).
TEST(DrawList, FilledShapesCoverTheirInsideExactlyOnce) {
  struct Case {
    glm::vec2 size;
    float radius;
  };
  for (Case c : {Case{{540, 200}, 48}, Case{{60, 400}, 20}, Case{{300, 40}, 20}, Case{{90, 90}, 45}, Case{{120, 70}, 0},
                 Case{{33, 250}, 16.5f}}) {
    SCOPED_TRACE("size " + std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + ", radius " +
                 std::to_string(c.radius));
    UiTestContext ctx(720, 1280);  // one pixel per canvas unit
    const glm::vec2 centre{360, 640};
    auto& img = ctx.Box("Shape", centre, c.size).RequireComponent<Image>();
    img.color = {0.3f, 0.6f, 0.9f, 0.5f};
    img.cornerRadius = c.radius;
    DrawList list;
    ctx.Ui().BuildDrawList(list);
    EXPECT_NEAR(TriangleArea(list), HullArea(list), 1e-4f * HullArea(list));
    const float alpha = static_cast<float>(PackColor(img.color) >> 24) / 255.0f;
    const glm::vec2 half = c.size * 0.5f;
    int inside = 0;
    for (float y = -half.y + 2.13f; y < half.y - 2.0f; y += 3.07f) {
      for (float x = -half.x + 2.29f; x < half.x - 2.0f; x += 3.11f) {
        // Points at least two pixels inside the rounded outline.
        glm::vec2 q = glm::max(glm::abs(glm::vec2(x, y)) - (half - c.radius), glm::vec2(0.0f));
        if (c.radius > 0.0f && glm::length(q) > c.radius - 2.0f) continue;
        ++inside;
        ASSERT_NEAR(CoverageAt(list, centre + glm::vec2(x, y)), alpha, 1e-3f) << "at " << x << "," << y;
      }
    }
    EXPECT_GT(inside, 20);
  }
}

// A shadow under a plain opaque fill leaves out the middle the fill hides: the picture is the same
// as with the middle drawn (a fill a hair clear of opaque keeps it), and only what the fill covers
// in full is left out. Textured, ringed, translucent fills and shadows offset past their soft
// edge keep it.
TEST(DrawList, ShadowsLeaveOutOnlyWhatAnOpaqueFillHides) {
  struct Case {
    const char* name;
    glm::vec2 offset;
    float border;
    bool leftOut;
  };
  const Case cases[] = {{"close under", {0, -4}, 0, true},
                        {"sideways", {3, 3}, 0, true},
                        {"offset past the soft edge", {0, -20}, 0, false},
                        {"a ring", {0, -4}, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto build = [&](float fillAlpha, DrawList& list) {
      UiTestContext ctx(720, 1280);
      auto& img = ctx.Box("Card", {360, 640}, {300, 160}).RequireComponent<Image>();
      img.color = {0.9f, 0.9f, 0.9f, fillAlpha};
      img.cornerRadius = 24;
      img.borderWidth = c.border;
      img.shadowSoftness = 28;
      img.shadowOffset = c.offset;
      img.shadowColor = {0, 0, 0, 0.35f};
      ctx.Ui().BuildDrawList(list);
    };
    DrawList opaque, translucent;
    build(1.0f, opaque);
    build(0.99f, translucent);
    EXPECT_EQ(opaque.TriangleCount() < translucent.TriangleCount(), c.leftOut);
    for (float y = 640 - 120 + 0.31f; y < 640 + 120; y += 2.93f) {
      for (float x = 360 - 190 + 0.17f; x < 360 + 190; x += 2.87f) {
        ASSERT_NEAR(CoverageAt(opaque, {x, y}), CoverageAt(translucent, {x, y}), 0.02f) << "at " << x << "," << y;
      }
    }
  }
}

TEST(DrawList, MaskBecomesTheClipRectOfDescendants) {
  UiTestContext ctx(540, 960);
  SceneObject& viewport = ctx.Box("Viewport", {360, 640}, {200, 200});
  viewport.AddComponent<RectMask>();
  ctx.Box("Row", {100, 250}, {200, 100}, &viewport);
  DrawList list;
  ctx.Ui().BuildDrawList(list);
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[0].clip, UiClipRect{});  // the viewport itself is not clipped
  EXPECT_EQ(list.commands[1].clip, (UiClipRect{195, 405, 345, 555}));
}

TEST(Text, GlyphsComeFromTheAtlasAndAlign) {
  if (!Font::Get(FontFace::Regular)) GTEST_SKIP() << "Inter is not installed";
  UiTestContext ctx;
  struct Case {
    TextAlign align;
    float expectLeft, expectRight;  // where the ink may lie horizontally
  } cases[] = {{TextAlign::MiddleLeft, 160, 400}, {TextAlign::MiddleCenter, 240, 480}, {TextAlign::MiddleRight, 320, 560}};
  for (const Case& c : cases) {
    SceneObject& o = ctx.scene.CreateObject("Label", ctx.canvas);
    o.AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, {360, 640}, {400, 100});
    auto& text = o.AddComponent<Text>();
    text.text = "12";
    text.fontSize = 64;
    text.alignment = c.align;
    DrawList list;
    ctx.Ui().BuildDrawList(list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture.kind, UiTextureKind::GlyphPage);
    EXPECT_EQ(list.TriangleCount(), 4u);  // two glyphs
    Bounds b = VertexBounds(list);
    EXPECT_GE(b.lo.x, c.expectLeft);
    EXPECT_LE(b.hi.x, c.expectRight);
    EXPECT_GT(b.hi.x - b.lo.x, 40.0f);
    // Whole pixels: crisp glyphs.
    for (const auto& v : list.vertices) EXPECT_EQ(v.position.x, std::round(v.position.x));
    ctx.scene.Destroy(o);
    ctx.scene.ProcessDestroyed();
  }
}

TEST(Text, WrapsAtSpacesAndShrinksToFit) {
  if (!Font::Get(FontFace::Regular)) GTEST_SKIP() << "Inter is not installed";
  UiTestContext ctx;
  SceneObject& o = ctx.scene.CreateObject("Sentence", ctx.canvas);
  auto& rt = o.AddComponent<RectTransform>();
  rt.Place({0, 0}, {0.5f, 0.5f}, {360, 640}, {300, 400});
  auto& text = o.AddComponent<Text>();
  text.fontSize = 30;
  text.text = "When you roll 2 dice and press and hold";
  glm::vec2 one = text.PreferredSize();
  glm::vec2 wrapped = text.PreferredSize(300);
  EXPECT_GT(one.x, 300.0f);
  EXPECT_LE(wrapped.x, 300.0f);
  EXPECT_GT(wrapped.y, one.y * 1.5f);

  rt.sizeDelta = {300, 40};  // room for one line only
  text.minFontSize = 10;
  DrawList list;
  ctx.Ui().BuildDrawList(list);
  EXPECT_LT(text.ShownFontSize(), 30.0f);
  EXPECT_GE(text.ShownFontSize(), 10.0f);
}

TEST(Icon, DrawsTheNamedGlyphCentred) {
  if (!Font::Get(FontFace::Icons)) GTEST_SKIP() << "the icon font is not installed";
  UiTestContext ctx;
  SceneObject& o = ctx.scene.CreateObject("Plus", ctx.canvas);
  o.AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, {360, 640}, {96, 96});
  auto& icon = o.AddComponent<Icon>();
  icon.SetIcon("casino");
  EXPECT_TRUE(Font::Get(FontFace::Icons)->HasGlyph(icon.Codepoint()));
  DrawList list;
  ctx.Ui().BuildDrawList(list);
  ASSERT_EQ(list.TriangleCount(), 2u);
  Bounds b = VertexBounds(list);
  EXPECT_NEAR((b.lo.x + b.hi.x) * 0.5f, 360.0f, 1.0f);
  EXPECT_NEAR((b.lo.y + b.hi.y) * 0.5f, 640.0f, 1.0f);
}

TEST(Icon, EveryListedIconIsInTheFont) {
  Font* font = Font::Get(FontFace::Icons);
  if (!font) GTEST_SKIP() << "the icon font is not installed";
  for (const auto& icon : kMaterialIcons) EXPECT_TRUE(font->HasGlyph(icon.codepoint)) << icon.name;
}

}  // namespace
}  // namespace tumbo
