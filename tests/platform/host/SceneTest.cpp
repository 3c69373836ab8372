/*
 * Exercises the object tree, the frame loop, events and the main-thread queue. Callbacks write
 * into vectors and counters held by the test, which drives the scene by Tick, StepPhysics or
 * ProcessDestroyed and compares what was recorded. Destruction has two stages: Destroy marks an
 * object, and ProcessDestroyed later frees it and ends the subscriptions it owns. The queue tests
 * post from worker threads and drain through Tick on the test's own thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/Event.h"
#include "platform/host/Scene.h"

namespace tumbo {
namespace {

struct Tag : Component {
  explicit Tag(int v = 0) : value(v) {}
  int value;
};
struct Other : Component {};

TEST(Scene, ActiveStateFollowsTheHierarchy) {
  Scene scene;
  auto& a = scene.CreateObject("A");
  auto& b = a.CreateChild("B");
  auto& c = b.CreateChild("C");
  b.SetActive(false);
  EXPECT_TRUE(a.ActiveInHierarchy());
  EXPECT_FALSE(b.ActiveInHierarchy());
  EXPECT_FALSE(c.ActiveInHierarchy());
  EXPECT_TRUE(c.ActiveSelf());
  b.SetActive(true);
  EXPECT_TRUE(c.ActiveInHierarchy());
}

TEST(Scene, FindsByNameIncludingInactiveInHierarchyOrder) {
  Scene scene;
  auto& first = scene.CreateObject("Panel");
  first.CreateChild("Button");
  auto& second = scene.CreateObject("Other");
  second.SetActive(false);
  auto& hidden = second.CreateChild("Hidden");
  EXPECT_EQ(scene.Find("Hidden"), &hidden);
  EXPECT_EQ(scene.Find("Button")->Parent(), &first);
  EXPECT_EQ(scene.Find("Missing"), nullptr);
  EXPECT_EQ(hidden.Path(), "Other/Hidden");
}

TEST(Scene, ComponentLookupsOnObjectChildrenAndParents) {
  Scene scene;
  auto& root = scene.CreateObject("Root");
  root.AddComponent<Tag>(1);
  auto& mid = root.CreateChild("Mid");
  mid.AddComponent<Tag>(2);
  auto& leafA = mid.CreateChild("LeafA");
  leafA.AddComponent<Tag>(3);
  auto& leafB = root.CreateChild("LeafB");
  leafB.AddComponent<Tag>(4);
  leafB.AddComponent<Other>();
  leafB.SetActive(false);

  std::vector<int> active, all;
  for (Tag* t : root.GetComponentsInChildren<Tag>()) active.push_back(t->value);
  for (Tag* t : root.GetComponentsInChildren<Tag>(true)) all.push_back(t->value);
  // Values come in depth-first order, an object before its children. A breadth-first walk would
  // give 1, 2, 4, 3 for the full list. LeafB is inactive, so its 4 is missing by default.
  EXPECT_EQ(active, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(leafA.GetComponentInParent<Tag>()->value, 3);
  EXPECT_EQ(leafA.GetComponentInParent<Other>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Other>(), nullptr) << "inactive objects are skipped by default";
  EXPECT_NE(root.GetComponentInChildren<Other>(true), nullptr);
  EXPECT_EQ(scene.FindComponent<Tag>("Mid")->value, 2);
}

TEST(Scene, TemplateInstantiatedUnderAParent) {
  Scene scene;
  int created = 0;
  struct Counter : Component {
    explicit Counter(int& n) : n(n) {}
    // Bumps a counter in the test, so one Instantiate of the template adds 2: one for the object
    // itself and one for its Visual child.
    void OnCreated() override { ++n; }
    int& n;
  };
  Template die = [&](SceneObject& root) {
    root.AddComponent<Counter>(created);
    root.CreateChild("Visual").AddComponent<Counter>(created);
  };
  auto& table = scene.CreateObject("Table");
  auto& d1 = scene.Instantiate(die, "Die", &table);
  EXPECT_EQ(created, 2) << "created callbacks run at once";
  scene.Instantiate(die, "Die", &table);
  EXPECT_EQ(table.ChildCount(), 2u);
  EXPECT_EQ(d1.Parent(), &table);
  EXPECT_NE(d1.FindDescendant("Visual"), nullptr);
}

TEST(Scene, ManualStepRunsPhysicsOnlyAndAutoStepCanBeSwitchedOff) {
  struct CountingPhysics : SceneSystem {
    void PhysicsStep(float) override { ++steps; }
    int steps = 0;
  };
  struct StepCounter : Component {
    void OnFixedUpdate(float) override { ++steps; }
    int steps = 0;
  };
  Scene scene;
  auto& physics = scene.AddSystem(std::make_unique<CountingPhysics>());
  auto& counter = scene.CreateObject("C").AddComponent<StepCounter>();
  scene.Tick(0.05f);  // two whole steps, 0.01 s carried over
  EXPECT_EQ(physics.steps, 2);
  EXPECT_EQ(counter.steps, 2);
  scene.StepPhysics();
  EXPECT_EQ(physics.steps, 3);
  EXPECT_EQ(counter.steps, 2) << "a manual step calls no component";
  scene.SetAutoSimulation(false);
  scene.Tick(0.03f);  // 0.04 s accumulated: two steps of the loop, no world step
  EXPECT_EQ(physics.steps, 3);
  // The fixed loop still calls components with automatic simulation off; just the systems' physics
  // step is left out. The count goes from 2 to 4 while the world stays at its three steps.
  EXPECT_EQ(counter.steps, 4);
}

TEST(Event, HandlersRunInOrderAndMayRemoveThemselves) {
  Event<int> event;
  std::vector<int> calls;
  // Declared ahead of the handler, which captures it by reference and reads it when called. By
  // then Add has returned and the id is stored; a capture by value would hold 0.
  ListenerId self = 0;
  event.Add([&](int v) { calls.push_back(v); });
  self = event.Add([&](int v) {
    calls.push_back(v * 10);
    event.Remove(self);
  });
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 10, 2}));
  EXPECT_EQ(event.Count(), 1u);
}

// A component that listens while it lives.
struct Listener : Component {
  // Must be set before the event fires, because the handler dereferences it without a check.
  std::vector<int>* calls = nullptr;
  SubscriptionHandle handle;
  void Listen(Event<int>& event) {
    // The handler captures this, so it must not outlive the component. Passing *this as the owner
    // ties the subscription to the component's life, and the handle allows an earlier end.
    handle = event.Subscribe(*this, [this](int v) { calls->push_back(v); });
  }
};

TEST(Event, SubscriptionEndsWhenItsOwnerIsDestroyed) {
  Scene scene;
  Event<int> event;
  std::vector<int> calls;
  SceneObject& o = scene.CreateObject("Listener");
  auto& listener = o.AddComponent<Listener>();
  listener.calls = &calls;
  listener.Listen(event);
  event.Invoke(1);
  scene.Destroy(o);
  event.Invoke(2);  // destroy is deferred: still listening this frame
  scene.ProcessDestroyed();
  event.Invoke(3);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, SubscriptionOutlivedByItsSourceEndsQuietly) {
  Scene scene;
  std::vector<int> calls;
  auto& listener = scene.CreateObject("Listener").AddComponent<Listener>();
  listener.calls = &calls;
  {
    Event<int> source;
    listener.Listen(source);
    source.Invoke(7);
  }
  listener.handle.Cancel();  // the source is gone: nothing to remove, nothing to crash
  scene.Destroy(listener.Object());
  scene.ProcessDestroyed();  // the owner's own list ends the subscription to a dead source too
  EXPECT_EQ(calls, (std::vector<int>{7}));
}

TEST(Event, HandleEndsASubscriptionEarlyAndOnlyOnce) {
  Scene scene;
  Event<int> event;
  std::vector<int> calls;
  auto& listener = scene.CreateObject("Listener").AddComponent<Listener>();
  listener.calls = &calls;
  listener.Listen(event);
  // Logs the negated value, which tells it apart from the listener's. If the second Cancel or the
  // owner's end removed a wrong handler, -4 or -5 would be missing.
  ListenerId other = event.Add([&](int v) { calls.push_back(-v); });
  listener.handle.Cancel();
  listener.handle.Cancel();
  event.Invoke(4);
  EXPECT_EQ(calls, (std::vector<int>{-4}));
  scene.Destroy(listener.Object());
  scene.ProcessDestroyed();
  event.Invoke(5);  // the owner's end removed nothing else
  EXPECT_EQ(calls, (std::vector<int>{-4, -5}));
  event.Remove(other);
}

// Calls from inside a frame, through a component's per-frame call.
struct DuringFrame : Component {
  // Must be set before the first Tick: calling an empty std::function throws
  // std::bad_function_call.
  std::function<void()> action;
  void OnUpdate(float) override { action(); }
};

TEST(SceneDeathTest, FreeingObjectsDuringAFrameAborts) {
  Scene scene;
  scene.CreateObject("Doomed");
  scene.CreateObject("Driver").AddComponent<DuringFrame>().action = [&] {
    // Marking an object is accepted inside a frame. The expected abort comes from the next call,
    // which would free objects while the frame is still running.
    scene.Destroy(scene.Require("Doomed"));
    scene.ProcessDestroyed();
  };
  EXPECT_DEATH(scene.Tick(0.016f), "ProcessDestroyed called during a frame.*let the frame free them");
}

TEST(SceneDeathTest, ObjectsBeingDestroyedTakeNoNewChildrenAndCannotBeRescued) {
  Scene scene;
  SceneObject& doomed = scene.CreateObject("Doomed");
  SceneObject& child = doomed.CreateChild("Child");
  SceneObject& keeper = scene.CreateObject("Keeper");
  scene.Destroy(doomed);
  // Each EXPECT_DEATH runs its statement in a child process, so the tree in this process stays as
  // it was and the checks don't affect each other.
  EXPECT_DEATH(doomed.CreateChild("Late"), "under 'Doomed': that object is being destroyed");
  EXPECT_DEATH(keeper.SetParent(&doomed), "under 'Doomed': that object is being destroyed");
  EXPECT_DEATH(child.SetParent(&keeper), "re-parent 'Child': it is being destroyed");
  scene.ProcessDestroyed();
  EXPECT_EQ(scene.Find("Child"), nullptr);
}

}  // namespace
}  // namespace tumbo

#ifdef TUMBO_DEBUG
#include <thread>

namespace tumbo {
namespace {

TEST(SceneDeathTest, TouchingTheTreeOffTheMainThreadAborts) {
  // The threadsafe style runs the test binary again for the death check instead of continuing from
  // a plain fork, which suits a statement that starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Scene scene;
  EXPECT_DEATH(
      {
        std::thread worker([&] { scene.CreateObject("FromWorker"); });
        worker.join();
      },
      "main thread");
}

}  // namespace
}  // namespace tumbo
#endif

#include <thread>

#include "platform/host/MainThreadQueue.h"

namespace tumbo {
namespace {

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsInTheNextFrameInOrder) {
  Scene scene;
  auto& queue = MainThreadQueue::Of(scene);
  EXPECT_EQ(&MainThreadQueue::Of(scene), &queue) << "one queue per scene";
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) queue.Post([&ran, i] { ran.push_back(i); });
  });
  // Joining before the Tick puts all three posts in the queue ahead of the nested one, which fixes
  // the expected order.
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs off the frame loop";
  queue.Post([&] { queue.Post([&] { ran.push_back(99); }); });
  queue.Post(nullptr);  // skipped
  scene.Tick(0.016f);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99})) << "work posted while the queue runs runs in the same drain";
}

TEST(MainThreadQueue, WorkThatKeepsQueueingDoesNotHoldTheFrame) {
  Scene scene;
  auto& queue = MainThreadQueue::Of(scene);
  std::vector<std::string> warnings;
  queue.warn = [&](const std::string& line) { warnings.push_back(line); };
  std::size_t runs = 0;
  // Captures itself by reference, so it needs a named std::function, and each run posts whatever
  // again holds at that moment. As each run adds one callback, one is left over when the drain
  // stops at its limit.
  std::function<void()> again = [&] {
    ++runs;
    queue.Post(again);
  };
  queue.Post(again);
  scene.Tick(0.016f);
  EXPECT_EQ(runs, MainThreadQueue::kMaxPerDrain);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("1 callbacks left for the next frame after 10000"), std::string::npos) << warnings[0];
  scene.Tick(0.016f);
  EXPECT_EQ(runs, 2 * MainThreadQueue::kMaxPerDrain);
  again = nullptr;  // the next run of the queued copy posts an empty callback: skipped
}

TEST(MainThreadQueue, ManyProducersEveryPieceRunsOnceOnTheMainThread) {
  Scene scene;
  auto& queue = MainThreadQueue::Of(scene);
  const auto mainThread = std::this_thread::get_id();
  constexpr int kThreads = 8, kEach = 500;
  // One slot per piece: thread 7 with i = 499 gets 7 * 500 + 499 = 3999, the last. The slots and
  // offMain have no lock, because the callbacks are expected to run inside Tick on this thread.
  std::vector<int> counts(kThreads * kEach, 0);
  bool offMain = false;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        queue.Post([&, k = t * kEach + i] {
          ++counts[static_cast<std::size_t>(k)];
          offMain |= std::this_thread::get_id() != mainThread;
        });
    });
  for (int frame = 0; frame < 50; ++frame) scene.Tick(0.016f);  // draining while they post
  for (auto& p : producers) p.join();
  // The 50 frames may pass before the producers finish. After the joins nothing more is posted,
  // and the 4000 pieces in total are below the limit of 10000 per drain, so one more Tick runs the
  // rest.
  scene.Tick(0.016f);
  EXPECT_FALSE(offMain);
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 1), kThreads * kEach);
}

}  // namespace
}  // namespace tumbo
