// The guided-step pieces: the spotlight's dim covers everything once but its hole (which follows
// the target and lets presses through), the bobbing nudge, and the lock a control's owner
// cannot undo.

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestContext.h"
#include "platform/host/FrameRequests.h"
#include "platform/ui/Bobbing.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Spotlight.h"

namespace tumbo {
namespace {

using testing::UiTestContext;

/// Summed alpha of every triangle of `list` covering the pixel point `p` (interpolated over the
/// triangle), and how many cover it.
struct Coverage {
  float alpha = 0.0f;
  int triangles = 0;
};

Coverage CoverageAt(const DrawList& list, glm::vec2 p) {
  Coverage out;
  for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const UiVertex& a = list.vertices[list.indices[i]];
    const UiVertex& b = list.vertices[list.indices[i + 1]];
    const UiVertex& c = list.vertices[list.indices[i + 2]];
    const glm::vec2 v0 = b.position - a.position, v1 = c.position - a.position, v2 = p - a.position;
    const float den = v0.x * v1.y - v1.x * v0.y;
    if (std::abs(den) < 1e-6f) continue;
    const float v = (v2.x * v1.y - v1.x * v2.y) / den;
    const float w = (v0.x * v2.y - v2.x * v0.y) / den;
    const float u = 1.0f - v - w;
    if (u < 0.0f || v < 0.0f || w < 0.0f) continue;
    out.alpha += u * UnpackColor(a.color).a + v * UnpackColor(b.color).a + w * UnpackColor(c.color).a;
    ++out.triangles;
  }
  return out;
}

struct SpotlightScene : UiTestContext {
  SpotlightScene() {
    SceneObject& dimObject = scene.CreateObject("Dim", canvas);
    dimObject.AddComponent<RectTransform>().Stretch();
    spotlight = &dimObject.AddComponent<Spotlight>();
    spotlight->color = {0, 0, 0, 0.75f};
    spotlight->padding = 10.0f;
    spotlight->cornerRadius = 20.0f;
    spotlight->softness = 16.0f;
    // The target: 200 x 100 centred at (360, 900) in canvas units (y up).
    target = &Box("Target", {360, 900}, {200, 100});
    target->AddComponent<Button>();
    target->SetSiblingIndex(0);  // under the dim, as a control under an overlay
    spotlight->target = &target->RequireComponent<RectTransform>();
    Frame();
  }
  /// The dim's coverage at a canvas point (one unit is one pixel here, both y up), the target's
  /// own image left out.
  Coverage At(glm::vec2 canvasPoint) {
    target->RequireComponent<Image>().SetEnabled(false);
    DrawList list;
    Ui().BuildDrawList(list);
    target->RequireComponent<Image>().SetEnabled(true);
    return CoverageAt(list, canvasPoint);
  }

  Spotlight* spotlight = nullptr;
  SceneObject* target = nullptr;
};

TEST(Spotlight, DimsEverythingOnceButTheHoleWhoseEdgeFades) {
  SpotlightScene s;
  // Far from the hole, beside it on every side, in the corners of the box around its fade, just
  // outside that box: dim, covered exactly once (no seam, no doubled dim).
  for (glm::vec2 p : {glm::vec2{5, 5}, glm::vec2{715, 1275}, glm::vec2{360, 1100}, glm::vec2{360, 700},
                      glm::vec2{100, 900}, glm::vec2{620, 900}, glm::vec2{236, 826}, glm::vec2{484, 974},
                      glm::vec2{236, 974}, glm::vec2{484, 826}, glm::vec2{233.5f, 900}, glm::vec2{360, 976.5f}}) {
    Coverage c = s.At(p);
    EXPECT_EQ(c.triangles, 1) << "at " << p.x << "," << p.y;
    EXPECT_NEAR(c.alpha, 0.75f, 0.01f) << "at " << p.x << "," << p.y;
  }
  // Inside the padded hole: lit.
  for (glm::vec2 p : {glm::vec2{360, 900}, glm::vec2{255, 900}, glm::vec2{360, 845}, glm::vec2{452, 938}})
    EXPECT_LT(s.At(p).alpha, 0.01f) << "at " << p.x << "," << p.y;
  // Across the fade, left of the hole: from lit to dim, never darker than the dim. (Off the
  // triangles' shared edges, where a point would count twice.)
  float last = -1.0f;
  for (float x = 249.7f; x >= 233.0f; x -= 2.0f) {
    const float a = s.At({x, 900.37f}).alpha;
    EXPECT_GE(a, last - 1e-4f);
    EXPECT_LE(a, 0.75f + 1e-4f);
    last = a;
  }
  EXPECT_NEAR(last, 0.75f, 0.01f);
}

TEST(Spotlight, FollowsItsTargetAndLetsPressesThroughOnlyThere) {
  SpotlightScene s;
  s.spotlight->raycastTarget = true;
  EXPECT_EQ(s.HitNames({360, 900}), "Target") << "the hole lets the press reach the control";
  EXPECT_EQ(s.HitNames({360, 400}), "Dim") << "the dim catches the rest";
  s.target->RequireComponent<RectTransform>().anchoredPosition = {360, 300};
  s.Frame();
  EXPECT_LT(s.At({360, 300}).alpha, 0.01f);
  EXPECT_NEAR(s.At({360, 900}).alpha, 0.75f, 0.01f);
  EXPECT_EQ(s.HitNames({360, 300}), "Target");
  // Without a target (or with it hidden) all is dim.
  s.target->SetActive(false);
  s.Frame();
  EXPECT_NEAR(s.At({360, 300}).alpha, 0.75f, 0.01f);
}

TEST(Bobbing, GoesOutAlongItsDirectionAndBackEachPeriodWhileAskingForFrames) {
  UiTestContext ctx;
  SceneObject& arrow = ctx.Box("Arrow", {0, 0}, {50, 50});
  auto& bob = arrow.AddComponent<Bobbing>();
  bob.origin = {100, 200};
  bob.direction = {0, -2};  // any length: only the way counts
  bob.distance = 20.0f;
  bob.period = 1.0f;
  auto& rect = arrow.RequireComponent<RectTransform>();
  auto at = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0f)); ++i) ctx.Frame();
    return rect.anchoredPosition;
  };
  glm::vec2 half = at(0.5f);
  EXPECT_NEAR(half.x, 100.0f, 1e-3f);
  EXPECT_NEAR(half.y, 180.0f, 0.1f) << "out by the distance at half the period";
  glm::vec2 whole = at(0.5f);
  EXPECT_NEAR(whole.y, 200.0f, 0.1f) << "back at the origin after a period";
  EXPECT_TRUE(FrameRequests::Of(ctx.scene).FrameWanted());
}

TEST(Bobbing, ANudgeOfSomeCyclesRestsAtItsOriginAndStopsAskingForFrames) {
  UiTestContext ctx;
  SceneObject& arrow = ctx.Box("Arrow", {0, 0}, {50, 50});
  auto& bob = arrow.AddComponent<Bobbing>();
  bob.origin = {10, 10};
  bob.direction = {1, 0};
  bob.period = 0.5f;
  bob.cycles = 2;
  for (int i = 0; i < 45; ++i) ctx.Frame();  // 0.75 s: in the second cycle, half way out
  EXPECT_GT(arrow.RequireComponent<RectTransform>().anchoredPosition.x, 20.0f);
  EXPECT_TRUE(FrameRequests::Of(ctx.scene).FrameWanted());
  for (int i = 0; i < 30; ++i) ctx.Frame();
  EXPECT_EQ(arrow.RequireComponent<RectTransform>().anchoredPosition, glm::vec2(10, 10));
  ctx.Frame();
  EXPECT_FALSE(FrameRequests::Of(ctx.scene).FrameWanted());
}

TEST(Selectable, ALockAndTheOwnersDecisionNeverUndoEachOther) {
  UiTestContext ctx;
  auto& button = ctx.Box("Button", {100, 100}, {80, 80}).AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  button.SetLocked(true);
  button.SetInteractable(true);  // the owner's update while the lock holds
  EXPECT_FALSE(button.IsInteractable());
  EXPECT_EQ(button.CurrentState(), SelectionState::Disabled);
  ctx.Tap({100, 100});
  EXPECT_EQ(clicks, 0);
  button.SetInteractable(false);  // the owner changes its mind meanwhile
  button.SetLocked(false);
  EXPECT_FALSE(button.IsInteractable()) << "the release gives back the owner's latest decision";
  button.SetInteractable(true);
  ctx.Tap({100, 100});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tumbo
