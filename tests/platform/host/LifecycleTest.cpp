/*
 * Pins down the order in which a scene calls its components from creation to destruction. Recorder
 * components append each callback to a log owned by the test, which builds objects, ticks the
 * scene and compares the whole log, so a missing, repeated or misplaced call shows up. Tick
 * lengths matter: 0.02 s makes one fixed step, while 0.01 s is half of one and is carried over to
 * the next tick. The last tests cover deferred destruction and what an ObjectRef returns before
 * and after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/Scene.h"

namespace tumbo {
namespace {

// Records every callback as "name:event" in one shared log.
struct Recorder : Component {
  Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void OnCreated() override { log.push_back(name + ":created"); }
  void OnFirstActive() override { log.push_back(name + ":first"); }
  void OnUpdate(float) override { log.push_back(name + ":update"); }
  void OnFixedUpdate(float) override { log.push_back(name + ":step"); }
  void OnDestroyed() override { log.push_back(name + ":destroyed"); }
  // A reference, so recorders on different objects share one log and their relative order is
  // visible.
  std::vector<std::string>& log;
  std::string name;
};

// Finds a collaborator by name when created, as the app's controllers do.
struct Finder : Component {
  // The target is created after this component, so the lookup succeeds only if OnCreated waits for
  // the rest of the hierarchy.
  void OnCreated() override { found = GetScene().Find("Later") != nullptr; }
  bool found = false;
};

TEST(Lifecycle, CreatedRunsAfterTheWholeBuildInHierarchyOrder) {
  std::vector<std::string> log;  // outlives the scene: OnDestroyed writes to it
  Scene scene;
  Finder* finder = nullptr;
  // Callbacks are held back while this function runs and then go from the root down, in the order
  // the children were made.
  scene.Instantiate([&](SceneObject& root) {
    root.AddComponent<Recorder>(log, "root");
    finder = &root.CreateChild("Child").AddComponent<Finder>();
    root.CreateChild("Later").AddComponent<Recorder>(log, "later");
    EXPECT_TRUE(log.empty()) << "OnCreated must wait for the build to finish";
  }, "Root");
  EXPECT_TRUE(finder->found);
  EXPECT_EQ(log, (std::vector<std::string>{"root:created", "later:created"}));
}

TEST(Lifecycle, FrameOrderAndFirstActiveOnce) {
  std::vector<std::string> log;  // outlives the scene: OnDestroyed writes to it
  Scene scene;
  auto& obj = scene.CreateObject("A");
  obj.AddComponent<Recorder>(log, "a");
  // Each tick is exactly one fixed step long, so every frame logs one step, and the step comes
  // before the update.
  scene.Tick(0.02f);
  scene.Tick(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:created", "a:first", "a:step", "a:update", "a:step", "a:update"}));
}

TEST(Lifecycle, UpdateSwitchStopsFrameAndStepCalls) {
  std::vector<std::string> log;  // outlives the scene: OnDestroyed writes to it
  Scene scene;
  auto& rec = scene.CreateObject("A").AddComponent<Recorder>(log, "a");
  rec.SetEnabled(false);
  scene.Tick(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:created"})) << "disabled: no first-active, step or update";
  rec.SetEnabled(true);
  scene.Tick(0.02f);
  EXPECT_EQ(log.back(), "a:update");
  // The first-active call was postponed, not lost: it directly follows the creation entry once the
  // component is enabled.
  EXPECT_EQ(log[1], "a:first");
}

TEST(Lifecycle, InactiveObjectWaitsForFirstActive) {
  std::vector<std::string> log;  // outlives the scene: OnDestroyed writes to it
  Scene scene;
  auto& parent = scene.CreateObject("P");
  // Switched off before the child exists, so the child is active itself but not in the hierarchy.
  // It is still created, but gets no further callbacks until the parent is active.
  parent.SetActive(false);
  auto& child = parent.CreateChild("C");
  child.AddComponent<Recorder>(log, "c");
  scene.Tick(0.02f);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"c:created"}));
  parent.SetActive(true);
  // The earlier tick used up its full step and left no remainder, so 0.01 s cannot complete
  // another.
  scene.Tick(0.01f);  // less than a step: no fixed update
  EXPECT_EQ(log, (std::vector<std::string>{"c:created", "c:first", "c:update"}));
}

TEST(Lifecycle, ObjectCreatedMidFrameStartsNextFrame) {
  std::vector<std::string> log;  // outlives the scene: OnDestroyed writes to it
  Scene scene;
  struct Spawner : Component {
    explicit Spawner(std::vector<std::string>& log) : log(log) {}
    void OnUpdate(float) override {
      // Spawns once; without the flag the second tick would add another recorder and more entries
      // to the log.
      if (done) return;
      done = true;
      GetScene().CreateObject("Spawned").AddComponent<Recorder>(log, "s");
    }
    std::vector<std::string>& log;
    bool done = false;
  };
  scene.CreateObject("Spawner").AddComponent<Spawner>(log);
  scene.Tick(0.01f);
  // An object made during the update is created at once but joins neither the first-active nor the
  // update calls of the running frame.
  EXPECT_EQ(log, (std::vector<std::string>{"s:created"}));
  scene.Tick(0.01f);
  // The time carried over belongs to the scene, so the half step from before the object started
  // still counts towards its first step.
  EXPECT_EQ(log, (std::vector<std::string>{"s:created", "s:first", "s:step", "s:update"}))
      << "the two half steps add up to one fixed step";
}

TEST(Lifecycle, DestroyIsDeferredAndChildrenGoFirst) {
  std::vector<std::string> log;  // outlives the scene: OnDestroyed writes to it
  Scene scene;
  struct DestroyOnUpdate : Component {
    // Asks for destruction in the middle of the update pass; both recorders must still log their
    // update before either is destroyed.
    void OnUpdate(float) override { GetScene().Destroy(Object()); }
  };
  auto& parent = scene.CreateObject("P");
  parent.AddComponent<Recorder>(log, "p");
  parent.CreateChild("C").AddComponent<Recorder>(log, "c");
  parent.AddComponent<DestroyOnUpdate>();
  // Half a step long, so no step entries appear in the expected log.
  scene.Tick(0.01f);
  EXPECT_EQ(scene.Find("P"), nullptr);
  std::vector<std::string> expected{"p:created", "c:created", "p:first", "c:first", "p:update", "c:update",
                                    "c:destroyed", "p:destroyed"};
  EXPECT_EQ(log, expected);
}

TEST(Lifecycle, RefsTellWhenTheirObjectIsGone) {
  Scene scene;
  auto& obj = scene.CreateObject("A");
  ObjectRef ref(&obj);
  EXPECT_EQ(ref.Get(), &obj);
  scene.Destroy(obj);
  EXPECT_EQ(ref.Get(), &obj) << "still there until the end of the frame";
  // Carries out the pending destruction directly, without a tick. From here obj refers to a
  // destroyed object, so only the ref may be asked.
  scene.ProcessDestroyed();
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
}  // namespace tumbo
