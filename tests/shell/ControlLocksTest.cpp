// Locks over other components' controls: a step's set is held exactly, a release gives back
// what the owner wants now, and controls that went away are skipped.

#include <gtest/gtest.h>

#include "platform/host/Scene.h"
#include "platform/ui/Button.h"
#include "shell/ControlLocks.h"

namespace tumbo {
namespace {

enum class Key { Roll, Exit, Other };

TEST(ControlLocks, HoldExactlyEngagesWhatIsAddedAndReleasesWhatIsDropped) {
  Scene scene;
  auto& roll = scene.CreateObject("Roll").AddComponent<Button>();
  SceneObject& exit = scene.CreateObject("Exit");
  SceneObject& other = scene.CreateObject("Other");
  other.SetActive(false);  // hidden by its own screen before any lock
  ControlLocks<Key> locks;
  locks.Define(Key::Roll, ControlLockKinds::NotInteractable(roll));
  locks.Define(Key::Exit, ControlLockKinds::Hidden(exit));
  locks.Define(Key::Other, ControlLockKinds::Hidden(other));

  locks.HoldExactly({Key::Roll, Key::Exit, Key::Other});
  EXPECT_FALSE(roll.IsInteractable());
  EXPECT_FALSE(exit.ActiveSelf());
  roll.SetInteractable(true);  // the owner's update cannot undo the lock
  EXPECT_FALSE(roll.IsInteractable());

  locks.HoldExactly({Key::Roll});
  EXPECT_TRUE(exit.ActiveSelf()) << "dropped from the set: shown again";
  EXPECT_FALSE(other.ActiveSelf()) << "given back as it was before the lock";
  EXPECT_FALSE(roll.IsInteractable()) << "still in the set: still locked";

  locks.ReleaseAll();
  EXPECT_TRUE(roll.IsInteractable());
  EXPECT_TRUE(locks.Held().empty());
}

TEST(ControlLocks, AControlThatWentAwayIsSkipped) {
  Scene scene;
  SceneObject& gone = scene.CreateObject("Gone");
  auto& button = gone.AddComponent<Button>();
  auto& live = scene.CreateObject("Live").AddComponent<Button>();
  ControlLocks<Key> locks;
  locks.Define(Key::Roll, ControlLockKinds::NotInteractable(button));
  locks.Define(Key::Exit, ControlLockKinds::Hidden(gone));
  locks.Define(Key::Other, ControlLockKinds::NotInteractable(live));
  scene.Destroy(gone);
  scene.Tick(1.0f / 60.0f);
  ASSERT_EQ(scene.Find("Gone"), nullptr);

  locks.HoldExactly({Key::Roll, Key::Exit, Key::Other});
  EXPECT_FALSE(live.IsInteractable()) << "the locks beside a gone control still engage";
  EXPECT_TRUE(locks.IsHeld(Key::Roll) && locks.IsHeld(Key::Exit)) << "a gone control's lock counts as held";
  EXPECT_EQ(scene.Find("Gone"), nullptr) << "releasing a hidden lock must not bring anything back";
  locks.ReleaseAll();
  EXPECT_TRUE(live.IsInteractable());
  EXPECT_TRUE(locks.Held().empty());
}

}  // namespace
}  // namespace tumbo
