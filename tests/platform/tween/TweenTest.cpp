/*
 * Checks the easing curves, single tweens, sequences and how both end. A tween made through Tweens
 * runs without further calls once its scene's TweenSystem is advanced, and the handle that comes
 * back sets its ease, delay and completion callback, or kills it. Most tests pass time straight to
 * the system with Advance, so the expected positions can be worked out by hand; one goes through
 * Scene::Tick to see how tweens fit into a frame. Callbacks append to a log string, whose text
 * then proves both what ran and in which order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {
namespace {

// The Smooth values fit 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. The InCirc values
// fit 1 - sqrt(1 - t²): at 0.8 that is 1 - 0.6 = 0.4.
TEST(Ease, Curves) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.25f, 0.25f},  {Ease::Linear, 1.0f, 1.0f},
      {Ease::Smooth, 0.0f, 0.0f},    {Ease::Smooth, 0.25f, 0.15625f}, {Ease::Smooth, 0.5f, 0.5f},
      {Ease::Smooth, 0.75f, 0.84375f}, {Ease::Smooth, 1.0f, 1.0f},
      {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)}, {Ease::InCirc, 0.8f, 0.4f}, {Ease::InCirc, 1.0f, 1.0f},
      {Ease::Smooth, -1.0f, 0.0f},   {Ease::InCirc, 2.0f, 1.0f},  // clamped
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
}

// The scene comes first because the box and the tween system are taken from it as the members are
// initialised.
struct TweenFixture : ::testing::Test {
  Scene scene;
  SceneObject& box = scene.CreateObject("Box");
  TweenSystem& tweens = TweenSystem::Of(scene);
};

TEST_F(TweenFixture, MovesFromWhereItIsWhenItStarts) {
  box.transform().SetLocalPosition({10, 5, 0});
  auto t = Tweens::LocalMoveX(box, 110, 1.0f).SetEase(Ease::Smooth).SetDelay(0.5f);
  box.transform().SetLocalPosition({20, 5, 0});  // moved before the delay ends: that is the start
  tweens.Advance(0.5f);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().x, 20.0f);
  // A quarter of the way after the delay: 20 + 90 * 0.15625 = 34.0625. Had the start been read
  // when the tween was made, the distance would be 100 from 10.
  tweens.Advance(0.25f);
  EXPECT_NEAR(box.transform().LocalPosition().x, 20.0f + 90.0f * 0.15625f, 1e-4f);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().y, 5.0f);
  // Only 0.75 s are left, so this step overshoots; the value must stop at the target.
  tweens.Advance(1.0f);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().x, 110.0f);
  EXPECT_FALSE(t.IsActive());
  // The handle still answers after the system has dropped the tween.
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, ScaleColourAndAnchoredPosition) {
  auto& rt = box.AddComponent<RectTransform>();
  auto& img = box.AddComponent<Image>();
  Tweens::Scale(box, {2, 2, 1}, 1.0f);
  Tweens::Color(img, {0, 0, 0, 0}, 1.0f);
  Tweens::AnchorPos(rt, {100, -50}, 1.0f).SetEase(Ease::InCirc);
  // Halfway, scale goes from 1 to 1.5 and alpha from 1 to 0.5, while InCirc has covered only about
  // 13.4 of 100.
  tweens.Advance(0.5f);
  EXPECT_FLOAT_EQ(box.transform().LocalScale().x, 1.5f);
  EXPECT_FLOAT_EQ(box.transform().LocalScale().z, 1.0f);
  EXPECT_FLOAT_EQ(img.color.a, 0.5f);
  EXPECT_NEAR(rt.anchoredPosition.x, 100.0f * (1.0f - std::sqrt(0.75f)), 1e-3f);
  tweens.Advance(0.5f);
  EXPECT_EQ(rt.anchoredPosition, glm::vec2(100, -50));
}

TEST_F(TweenFixture, SequenceRunsStepsInTimeOrderEvenInOneBigStep) {
  std::string log;
  SceneObject& other = scene.CreateObject("Other");
  auto a = Tweens::LocalMoveX(box, 1, 0.3f).OnComplete([&] { log += "a"; });
  auto b = Tweens::LocalMoveY(other, 1, 0.3f).OnComplete([&] { log += "b"; });
  auto c = Tweens::Scale(box, {3, 3, 3}, 0.2f).OnComplete([&] { log += "c"; });
  Sequence s = Tweens::NewSequence(scene);
  // Join starts b together with a, so the plan is: a and b from 0 to 0.3, "1" at 0.3, c from 0.3
  // to 0.5, "2" at 0.5.
  s.Append(a).Join(b).AppendCallback([&] { log += "1"; }).Append(c).AppendCallback([&] { log += "2"; });
  s.OnComplete([&] { log += "!"; });
  EXPECT_FLOAT_EQ(s.TotalDuration(), 0.5f);
  tweens.Advance(0.15f);
  EXPECT_EQ(log, "");
  EXPECT_FLOAT_EQ(box.transform().LocalScale().x, 1.0f);  // c has not started
  // One step crosses every remaining event; they must still run in order of their time, with the
  // sequence's own completion last.
  tweens.Advance(10.0f);
  EXPECT_EQ(log, "ab1c2!");
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(other.transform().LocalPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(box.transform().LocalScale().x, 3.0f);
}

TEST_F(TweenFixture, IntervalsDelaysAndInsertedCallbacks) {
  std::string log;
  Sequence s = Tweens::NewSequence(scene);
  // InsertCallback takes a time from the sequence's start, so y at 0.1 comes before x at 0.25
  // although it is added later. The delay of 0.5 shifts them to 0.6 and 0.75.
  s.AppendInterval(0.25f).AppendCallback([&] { log += "x"; }).InsertCallback(0.1f, [&] { log += "y"; });
  s.SetDelay(0.5f);
  tweens.Advance(0.55f);
  EXPECT_EQ(log, "");
  tweens.Advance(0.1f);
  EXPECT_EQ(log, "y");
  tweens.Advance(0.1f);
  EXPECT_EQ(log, "yx");
  // Counts from now, not from the system's start: 0.19 s is too early and 0.21 s is past it.
  auto call = Tweens::DelayedCall(scene, 0.2f, [&] { log += "d"; });
  tweens.Advance(0.19f);
  EXPECT_EQ(log, "yx");
  tweens.Advance(0.02f);
  EXPECT_EQ(log, "yxd");
}

TEST_F(TweenFixture, KillStopsWhereItIsOrCompletes) {
  std::string log;
  auto t = Tweens::LocalMoveX(box, 100, 1.0f).OnComplete([&] { log += "done"; });
  tweens.Advance(0.5f);
  // A plain Kill leaves the box halfway, at 50, and the completion callback does not run.
  t.Kill();
  tweens.Advance(1.0f);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().x, 50.0f);
  EXPECT_EQ(log, "");
  EXPECT_FALSE(t.IsActive());

  Sequence s = Tweens::NewSequence(scene);
  s.Append(Tweens::LocalMoveX(box, 0, 1.0f)).AppendCallback([&] { log += "end"; });
  tweens.Advance(0.1f);
  // Kill(true) jumps to the end first: the box lands on 0 and the remaining callback runs.
  s.Kill(true);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().x, 0.0f);
  EXPECT_EQ(log, "end");

  // A callback may kill its own sequence: later steps do not run.
  Sequence k = Tweens::NewSequence(scene);
  // The callback holds `k` by reference, so the handle has to be alive when the system advances.
  k.AppendCallback([&] { k.Kill(); }).AppendCallback([&] { log += "never"; });
  tweens.Advance(1.0f);
  EXPECT_EQ(log, "end");

  auto x = Tweens::LocalMoveY(box, 9, 1.0f);
  // Completes the tween although no time has passed since it was made.
  tweens.KillTweensOf(box, true);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().y, 9.0f);
  EXPECT_FALSE(x.IsActive());
}

// Records when a tween it starts in its per-frame call reaches its end.
struct Starter : Component {
  bool start = false;
  int startedAtFrame = -1;
  void OnUpdate(float) override {
    if (!start) return;
    // Cleared first, so one request starts one tween and later frames add none.
    start = false;
    startedAtFrame = static_cast<int>(GetScene().FrameCount());
    Tweens::LocalMoveX(Object(), 1.0f, 0.05f);
  }
};

TEST_F(TweenFixture, MadeDuringAFrameMovesFromTheNextFrame) {
  auto& starter = box.AddComponent<Starter>();
  scene.Tick(0.02f);
  starter.start = true;
  scene.Tick(0.02f);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().x, 0.0f);  // the frame that made it does not count
  scene.Tick(0.02f);
  // One frame of 0.02 s out of 0.05 s is 0.4 of the way, which also shows that the default ease is
  // linear.
  EXPECT_NEAR(box.transform().LocalPosition().x, 0.4f, 1e-5f);
  scene.Tick(0.02f);
  // The third counted frame reaches 0.06 s, past the tween's 0.05 s.
  scene.Tick(0.02f);
  EXPECT_FLOAT_EQ(box.transform().LocalPosition().x, 1.0f);
}

TEST_F(TweenFixture, TweenOfADestroyedObjectEndsSilently) {
  SceneObject& doomed = scene.CreateObject("Doomed");
  bool completed = false;
  auto t = Tweens::LocalMoveX(doomed, 5, 1.0f).OnComplete([&] { completed = true; });
  tweens.Advance(0.1f);
  scene.Destroy(doomed);
  scene.ProcessDestroyed();
  // Well past the tween's 1 s, so the completion would run here if the tween had outlived its
  // object.
  tweens.Advance(2.0f);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenFixture, InterfaceElementsMoveThroughTheirRect) {
  SceneObject& parent = scene.CreateObject("Parent");
  auto& prt = parent.AddComponent<RectTransform>();
  prt.sizeDelta = {400, 400};
  SceneObject& child = scene.CreateObject("Child", &parent);
  auto& crt = child.AddComponent<RectTransform>();
  crt.Stretch();
  // Moving an object that has a RectTransform must change its anchored position; otherwise the
  // rect and the object would disagree about where it is.
  Tweens::LocalMoveX(child, -470, 1.0f);
  tweens.Advance(1.0f);
  EXPECT_FLOAT_EQ(crt.anchoredPosition.x, -470.0f);
  EXPECT_FLOAT_EQ(crt.LocalPosition().x, -470.0f);
}

}  // namespace
}  // namespace tumbo
