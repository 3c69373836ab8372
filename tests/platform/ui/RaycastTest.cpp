#include <gtest/gtest.h>

#include "UiTestContext.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace tumbo {
namespace {

using testing::UiTestContext;

// Three overlapping boxes: Back (big), Middle (child of Back), Front (later sibling of Back).
struct Stack : UiTestContext {
  SceneObject& back = Box("Back", {360, 640}, {400, 400});
  SceneObject& middle = Box("Middle", {200, 200}, {200, 200}, &back);
  SceneObject& front = Box("Front", {360, 640}, {100, 100});
};

TEST(Raycast, TopmostFirstInDrawingOrder) {
  Stack s;
  EXPECT_EQ(s.HitNames({360, 640}), "Front,Middle,Back");
  EXPECT_EQ(s.HitNames({200, 500}), "Back");
  EXPECT_EQ(s.HitNames({10, 10}), "");
  // Moving Back after Front puts Back and its child on top.
  s.back.SetAsLastSibling();
  EXPECT_EQ(s.HitNames({360, 640}), "Middle,Back,Front");
}

TEST(Raycast, OnlyActiveEnabledRaycastTargets) {
  struct Case {
    const char* what;
    void (*change)(Stack&);
    const char* hits;
  } cases[] = {
      {"front object inactive", [](Stack& s) { s.front.SetActive(false); }, "Middle,Back"},
      {"parent inactive hides child", [](Stack& s) { s.back.SetActive(false); }, "Front"},
      {"graphic disabled", [](Stack& s) { s.middle.GetComponent<Image>()->SetEnabled(false); }, "Front,Back"},
      {"not a raycast target", [](Stack& s) { s.front.GetComponent<Image>()->raycastTarget = false; }, "Middle,Back"},
      {"fully transparent still hit", [](Stack& s) { s.front.GetComponent<Image>()->color.a = 0.0f; }, "Front,Middle,Back"},
      {"text is not a target by default",
       [](Stack& s) {
         SceneObject& label = s.scene.CreateObject("Label", &s.front);
         label.AddComponent<RectTransform>().Stretch();
         label.AddComponent<Text>();
       },
       "Front,Middle,Back"},
  };
  for (const Case& c : cases) {
    Stack s;
    c.change(s);
    EXPECT_EQ(s.HitNames({360, 640}), c.hits) << c.what;
  }
}

TEST(Raycast, MaskClipsDescendants) {
  UiTestContext ctx;
  SceneObject& viewport = ctx.Box("Viewport", {360, 640}, {200, 200});
  viewport.AddComponent<RectMask>();
  ctx.Box("Row", {100, 200}, {200, 100}, &viewport);  // half of it sticks out above the viewport
  EXPECT_EQ(ctx.HitNames({360, 720}), "Row,Viewport");
  EXPECT_EQ(ctx.HitNames({360, 760}), "");
}

TEST(Raycast, MinHitSizeGrowsTheTargetAboutItsCentreAlone) {
  // A 40 x 120 element asking for 90 x 90: 25 more on each side across, nothing more up and down.
  UiTestContext ctx;
  SceneObject& arrow = ctx.Box("Arrow", {360, 640}, {40, 120});
  arrow.GetComponent<Image>()->minHitSize = {90, 90};
  struct Case {
    glm::vec2 at;
    const char* hits;
  } cases[] = {
      {{360, 640}, "Arrow"}, {{316, 640}, "Arrow"}, {{404, 640}, "Arrow"},  // inside the grown width
      {{314, 640}, ""},      {{406, 640}, ""},                               // past it
      {{360, 699}, "Arrow"}, {{360, 702}, ""},                               // taller already: unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(ctx.HitNames(c.at), c.hits) << c.at.x << ", " << c.at.y;
  // The target is finger-sized on the canvas whatever the element's scale: shown at half size
  // (a popup fitted to a small screen) it still takes 90 x 90.
  arrow.transform().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(ctx.HitNames({316, 640}), "Arrow");
  EXPECT_EQ(ctx.HitNames({360, 684}), "Arrow");
  EXPECT_EQ(ctx.HitNames({314, 640}), "");
  // A larger interface (a smaller canvas, 1.5 times the units' size) needs fewer canvas units for
  // the same finger: 60 x 60.
  UiSystem::Of(ctx.scene).SetTouchScale(1.0f / 1.5f);
  EXPECT_EQ(ctx.HitNames({331, 640}), "Arrow");
  EXPECT_EQ(ctx.HitNames({328, 640}), "");
  EXPECT_EQ(ctx.HitNames({360, 669}), "Arrow");
  EXPECT_EQ(ctx.HitNames({360, 672}), "");
}

TEST(Raycast, HigherSortOrderCanvasFirst) {
  UiTestContext ctx;
  ctx.Box("Low", {360, 640}, {100, 100});
  SceneObject& overlay = ctx.scene.CreateObject("Overlay");
  overlay.AddComponent<RectTransform>();
  overlay.AddComponent<CanvasScaler>();
  overlay.AddComponent<Canvas>().sortOrder = 5;
  ctx.Box("High", {360, 640}, {100, 100}, &overlay);
  EXPECT_EQ(ctx.HitNames({360, 640}), "High,Low");
}

}  // namespace
}  // namespace tumbo
