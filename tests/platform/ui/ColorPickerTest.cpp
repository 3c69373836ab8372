// The HSV colour picker: where a press lands and what it edits, drags that leave the part they
// started on, the square switched off, the colour conversions and the anti-aliased drawing.

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestContext.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/DrawList.h"

namespace tumbo {
namespace {

using testing::UiTestContext;

/// A 500 x 500 picker centred at (360, 640); one canvas unit is one pixel.
struct PickerScene {
  UiTestContext ctx;
  ColorPicker* picker = nullptr;
  int events = 0;
  glm::vec4 last{-1.0f};
  // Radii of the default shares: ring from 207.5 to 250, square half side (207.5 - 17.5) / sqrt 2.
  static constexpr glm::vec2 kCentre{360, 640};
  static constexpr float kRing = 229.0f;
  const float half = (207.5f - 17.5f) / std::sqrt(2.0f);

  PickerScene() {
    SceneObject& o = ctx.scene.CreateObject("Picker", ctx.canvas);
    o.AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, kCentre, {500, 500});
    picker = &o.AddComponent<ColorPicker>();
    picker->OnColorChangedListener.Add([this](glm::vec4 c) {
      ++events;
      last = c;
    });
    ctx.Frame();
  }
  static glm::vec2 OnRing(float degrees) {
    float a = degrees * 3.14159265f / 180.0f;
    return kCentre + glm::vec2(std::cos(a), std::sin(a)) * kRing;
  }
  /// A point of the square at (s, v).
  glm::vec2 InSquare(float s, float v) const { return kCentre + (glm::vec2(s, v) * 2.0f - 1.0f) * (half - 0.5f); }
};

TEST(ColorPicker, PressesMapToHueSaturationAndValue) {
  struct Case {
    const char* what;
    bool ring;
    glm::vec2 at;  // ring: (degrees, unused); square: (s, v)
    glm::vec3 hsv;
  };
  const Case cases[] = {
      {"ring right", true, {0, 0}, {0.0f, 0.25f, 0.5f}},
      {"ring top", true, {90, 0}, {0.25f, 0.25f, 0.5f}},
      {"ring left", true, {180, 0}, {0.5f, 0.25f, 0.5f}},
      {"ring bottom", true, {270, 0}, {0.75f, 0.25f, 0.5f}},
      {"ring top right", true, {45, 0}, {0.125f, 0.25f, 0.5f}},
      {"square bottom left", false, {0, 0}, {0.6f, 0.0f, 0.0f}},
      {"square top left", false, {0, 1}, {0.6f, 0.0f, 1.0f}},
      {"square top right", false, {1, 1}, {0.6f, 1.0f, 1.0f}},
      {"square bottom right", false, {1, 0}, {0.6f, 1.0f, 0.0f}},
      {"square middle", false, {0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PickerScene p;
    p.picker->h = 0.6f;
    p.picker->s = 0.25f;
    p.picker->v = 0.5f;
    p.ctx.Tap(k.ring ? PickerScene::OnRing(k.at.x) : p.InSquare(k.at.x, k.at.y));
    EXPECT_NEAR(p.picker->h, k.hsv.x, 0.003f);
    EXPECT_NEAR(p.picker->s, k.hsv.y, 0.005f);
    EXPECT_NEAR(p.picker->v, k.hsv.z, 0.005f);
    EXPECT_GE(p.events, 1);
    EXPECT_EQ(p.last, p.picker->Color()) << "the event carries the RGB colour";
  }
}

TEST(ColorPicker, PressesOutsideTheRingAndSquareAreNotTaken) {
  PickerScene p;
  // Between the square and the ring, and outside the ring.
  for (glm::vec2 at : {PickerScene::kCentre + glm::vec2(0, 170), PickerScene::kCentre + glm::vec2(0, 262)}) {
    p.ctx.Tap(at);
    EXPECT_EQ(p.events, 0);
    EXPECT_EQ(p.ctx.HitNames(at).find("Picker"), std::string::npos);
  }
}

TEST(ColorPicker, ADragKeepsEditingThePartItStartedOn) {
  PickerScene p;
  p.picker->s = 0.3f;
  p.picker->v = 0.7f;
  // From the ring's right through the square to the left of the centre: only the hue follows.
  p.ctx.driver.DragAt(PickerScene::OnRing(0), PickerScene::kCentre + glm::vec2(-40, 0.5f), 0.2f);
  EXPECT_NEAR(p.picker->h, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(p.picker->s, 0.3f);
  EXPECT_FLOAT_EQ(p.picker->v, 0.7f);
  // Far outside the picker, up and to the left: the hue is the pointer's angle about the centre.
  p.ctx.driver.DragAt(PickerScene::OnRing(0), PickerScene::kCentre + glm::vec2(-300, 300), 0.2f);
  EXPECT_NEAR(p.picker->h, 0.375f, 0.01f);
  // From the square out past its top right: saturation and value clamp at 1, the hue stays.
  const float hue = p.picker->h;
  p.ctx.driver.DragAt(p.InSquare(0.5f, 0.5f), PickerScene::kCentre + glm::vec2(340, 340), 0.2f);
  EXPECT_FLOAT_EQ(p.picker->h, hue);
  EXPECT_FLOAT_EQ(p.picker->s, 1.0f);
  EXPECT_FLOAT_EQ(p.picker->v, 1.0f);
  EXPECT_EQ(p.picker->Editing(), ColorPicker::Part::None) << "the release ends the edit";
}

TEST(ColorPicker, WithoutSaturationOnlyTheRingShowsAndColoursArePure) {
  PickerScene p;
  p.picker->SetColor({0.8f, 0.4f, 0.4f, 1.0f});
  p.picker->SetWithSaturation(false);
  EXPECT_EQ(p.picker->Color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(p.last, glm::vec4(1, 0, 0, 1)) << "hiding the square applies the colour";
  const int before = p.events;
  p.ctx.Tap(p.InSquare(0.2f, 0.2f));
  EXPECT_EQ(p.events, before) << "the hidden square takes no presses";
  p.ctx.Tap(PickerScene::OnRing(120));
  EXPECT_NEAR(p.picker->h, 1.0f / 3.0f, 0.003f);
  EXPECT_EQ(p.picker->s, 1.0f);
  EXPECT_EQ(p.picker->v, 1.0f);
  // The square's handle is not drawn: fewer triangles than with the square.
  DrawList without;
  p.ctx.Ui().BuildDrawList(without);
  p.picker->SetWithSaturation(true);
  DrawList with;
  p.ctx.Ui().BuildDrawList(with);
  EXPECT_LT(without.TriangleCount() + 24 * 24 * 2, with.TriangleCount());
}

TEST(ColorPicker, TheRingHasSoftEdgesAndTheHandlesShowTheColour) {
  PickerScene p;
  p.picker->SetColor({0.2f, 0.6f, 0.4f, 1.0f});
  DrawList list;
  p.ctx.Ui().BuildDrawList(list);
  // Vertices half a pixel outside the outer edge are fully transparent, those half a pixel
  // inside are opaque: one pixel of anti-aliasing.
  int outside = 0, inside = 0;
  for (const UiVertex& v : list.vertices) {
    float r = glm::length(v.position - PickerScene::kCentre);
    glm::vec4 c = UnpackColor(v.color);
    if (std::abs(r - 250.5f) < 0.01f) outside += c.a == 0.0f;
    if (std::abs(r - 249.5f) < 0.01f) inside += c.a == 1.0f;
  }
  EXPECT_GE(outside, 90);
  EXPECT_EQ(outside, inside);
  // The square handle sits at (s, v) and the ring handle on the ring at the hue.
  EXPECT_NEAR(glm::length(p.picker->RingHandle() - glm::vec2(0.0f)), 228.75f, 0.01f) << "own space: origin at the centre";
  glm::vec2 sq = p.picker->SquareHandle();
  EXPECT_NEAR(sq.x, (2.0f * p.picker->s - 1.0f) * p.half, 0.01f);
  EXPECT_NEAR(sq.y, (2.0f * p.picker->v - 1.0f) * p.half, 0.01f);
  // Some vertex carries the picked colour itself (the square handle's fill).
  const std::uint32_t picked = PackColor(p.picker->Color());
  bool found = false;
  for (const UiVertex& v : list.vertices) found = found || v.color == picked;
  EXPECT_TRUE(found);
}

TEST(ColorPicker, HsvConversions) {
  struct Case {
    glm::vec4 rgb;
    glm::vec3 hsv;
  };
  const Case cases[] = {
      {{1, 0, 0, 1}, {0, 1, 1}},           {{0, 1, 0, 1}, {1.0f / 3, 1, 1}},   {{0, 0, 1, 1}, {2.0f / 3, 1, 1}},
      {{0.8f, 0.4f, 0.4f, 1}, {0, 0.5f, 0.8f}}, {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f}}, {{0, 0, 0, 1}, {0, 0, 0}},
      {{1, 0, 0.5f, 1}, {11.0f / 12, 1, 1}},
  };
  for (const Case& k : cases) {
    glm::vec3 hsv = RgbToHsv(k.rgb);
    EXPECT_NEAR(hsv.x, k.hsv.x, 1e-5f);
    EXPECT_NEAR(hsv.y, k.hsv.y, 1e-5f);
    EXPECT_NEAR(hsv.z, k.hsv.z, 1e-5f);
    glm::vec4 back = HsvToRgb(hsv.x, hsv.y, hsv.z);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], k.rgb[i], 1e-5f);
    EXPECT_EQ(back.a, 1.0f);
  }
  EXPECT_EQ(HsvToRgb(1.0f, 1, 1), HsvToRgb(0.0f, 1, 1)) << "hue wraps";
}

}  // namespace
}  // namespace tumbo
