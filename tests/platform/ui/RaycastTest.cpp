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
