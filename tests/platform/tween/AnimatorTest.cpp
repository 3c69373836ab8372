// The animator: triggers move between states and wait until a transition takes them, bool
// conditions guard transitions, the state's motion plays on entry, nothing resets on activation.

#include <gtest/gtest.h>

#include "platform/host/Scene.h"
#include "platform/tween/Animator.h"
#include "platform/tween/Tween.h"

namespace tumbo {
namespace {

// Members are initialised in the order they are declared, and the box, the tween system and the
// animator all come from the scene, so the scene stays first.
struct AnimatorFixture : ::testing::Test {
  Scene scene;
  SceneObject& box = scene.CreateObject("Box");
  TweenSystem& tweens = TweenSystem::Of(scene);
  Animator& animator = box.AddComponent<Animator>();
  const int toggle = Animator::StringToHash("Toggle");
  const int locked = Animator::StringToHash("Locked");
  int ended = 0;

  void SetUp() override {
    // Closed has no motion. No call names a starting state; the tests expect this one, added
    // first, to be current.
    animator.AddState("Closed", {});
    animator.AddState("Open", [this](Scene& s) {
      return Tweens::NewSequence(s).Append(Tweens::Scale(box, {2, 2, 2}, 1.0f));
    });
    animator.AddState("Closing", [this](Scene& s) {
      Sequence q = Tweens::NewSequence(s);
      // The callback follows the half second of shrinking, so `ended` counts only closings that
      // played to their end.
      q.Append(Tweens::Scale(box, {1, 1, 1}, 0.5f));
      q.AppendCallback([this] { ++ended; });
      return q;
    });
    // Passes only while `locked` is false. A bool that was never set reads as false, so the way is
    // open by default.
    animator.AddTransition("Closed", "Open", toggle, {{locked, false}});
    animator.AddTransition("Open", "Closing", toggle);
    animator.AddTransition("Closing", "Open", toggle);
  }
};

TEST_F(AnimatorFixture, TriggersMoveThroughTheStatesAndPlayTheirMotion) {
  EXPECT_EQ(animator.CurrentState(), "Closed");
  EXPECT_EQ(Animator::StringToHash("Toggle"), toggle) << "one id per name";
  EXPECT_NE(toggle, locked);
  animator.SetTrigger(toggle);
  // The move happens inside SetTrigger; no time has to pass.
  EXPECT_EQ(animator.CurrentState(), "Open");
  EXPECT_FALSE(animator.IsTriggerSet(toggle)) << "the transition took the trigger";
  tweens.Advance(1.0f);
  EXPECT_FLOAT_EQ(box.transform().LocalScale().x, 2.0f);
  animator.SetTrigger(toggle);
  EXPECT_EQ(animator.CurrentState(), "Closing");
  tweens.Advance(0.25f);
  // Re-entering Open kills the closing motion: its callback never runs.
  animator.SetTrigger(toggle);
  // Long enough for the whole opening and for the 0.25 s the closing had left, so a surviving
  // callback would have shown.
  tweens.Advance(2.0f);
  EXPECT_EQ(ended, 0);
  animator.SetTrigger(toggle);
  tweens.Advance(1.0f);
  EXPECT_EQ(ended, 1);
}

TEST_F(AnimatorFixture, ABoolGuardsATransitionAndTheTriggerWaits) {
  animator.SetBool(locked, true);
  EXPECT_TRUE(animator.GetBool(locked));
  EXPECT_FALSE(animator.GetBool(Animator::StringToHash("NeverSet")));
  animator.SetTrigger(toggle);
  EXPECT_EQ(animator.CurrentState(), "Closed");
  EXPECT_TRUE(animator.IsTriggerSet(toggle)) << "no transition could take it: it waits";
  // Changing a bool makes the animator try its transitions again; the trigger is not set a second
  // time.
  animator.SetBool(locked, false);
  EXPECT_EQ(animator.CurrentState(), "Open") << "the waiting trigger goes through once the guard holds";
}

TEST_F(AnimatorFixture, AResetTriggerDoesNotFireLater) {
  animator.SetBool(locked, true);
  animator.SetTrigger(toggle);
  animator.ResetTrigger(toggle);
  EXPECT_FALSE(animator.IsTriggerSet(toggle));
  // Lifts the same guard as the test above, but the withdrawn trigger leaves nothing to go
  // through.
  animator.SetBool(locked, false);
  EXPECT_EQ(animator.CurrentState(), "Closed");
}

TEST_F(AnimatorFixture, StateAndParametersSurviveDeactivation) {
  animator.SetTrigger(toggle);
  // Set after the move to Open, because a true `locked` would have held the box in Closed.
  animator.SetBool(locked, true);
  box.SetActive(false);
  scene.Tick(0.1f);
  box.SetActive(true);
  scene.Tick(0.1f);
  EXPECT_EQ(animator.CurrentState(), "Open");
  EXPECT_TRUE(animator.GetBool(locked));
}

}  // namespace
}  // namespace tumbo
