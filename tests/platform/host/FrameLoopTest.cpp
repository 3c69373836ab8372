// The frame loop's choice between drawing and sleeping, on a fake clock and a scripted event
// source: idle scenes draw nothing, requests and input draw, work handed over from another
// thread wakes the loop within one frame, and frames are paced to the rate.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/FrameLoop.h"
#include "platform/host/FrameRequests.h"
#include "platform/host/MainThreadQueue.h"
#include "platform/host/Scene.h"

namespace tumbo {
namespace {

class FakeClock final : public FrameClock {
 public:
  [[nodiscard]] double Now() const override { return now; }
  void SleepFor(double seconds) override {
    now += seconds;
    slept += seconds;
  }
  double now = 100.0;
  double slept = 0.0;
};

/// Events are queued by the test; Wait records itself and, for the threaded test, blocks until
/// Wake like a real window.
class FakeEvents final : public FrameEventSource {
 public:
  bool Poll() override {
    std::lock_guard lock(mutex);
    bool any = pending > 0 || woken;
    pending = 0;
    woken = false;
    return any;
  }
  void Wait() override {
    std::unique_lock lock(mutex);
    ++waits;
    entered.notify_all();
    if (blocking) cv.wait(lock, [this] { return woken || pending > 0; });
  }
  /// Blocks until the loop has entered Wait more than `before` times in all.
  void WaitUntilWaiting(int before) {
    std::unique_lock lock(mutex);
    entered.wait(lock, [&] { return waits > before; });
  }
  void Wake() override {
    {
      std::lock_guard lock(mutex);
      woken = true;
    }
    cv.notify_all();
  }
  [[nodiscard]] bool QuitRequested() const override { return quit; }
  void Input() {
    std::lock_guard lock(mutex);
    ++pending;
  }

  std::mutex mutex;
  std::condition_variable cv;
  std::condition_variable entered;
  int pending = 0;
  bool woken = false;
  bool blocking = false;
  bool quit = false;
  int waits = 0;
};

/// Asks for frames while `remaining` scene seconds are left, like a tween.
class Animator final : public Component {
 public:
  float remaining = 0.0f;
  void OnUpdate(float dt) override {
    if (remaining <= 0.0f) return;
    remaining -= dt;
    if (remaining > 0.0f) FrameRequests::Of(GetScene()).RequestFrames();
  }
};

struct LoopContext {
  Scene scene;
  FakeClock clock;
  FakeEvents events;
  double drawTime = 0.002;  // the renderer's time per frame on the fake clock
  int draws = 0;
  std::vector<float> deltas;
  FrameLoop loop{scene, events, clock, [this] {
                   ++draws;
                   deltas.push_back(scene.DeltaTime());
                   clock.now += drawTime;
                 }};

  /// Runs `turns` turns of the loop; returns the frames drawn meanwhile.
  int Run(int turns) {
    int before = draws;
    for (int i = 0; i < turns; ++i) EXPECT_TRUE(loop.RunOnce());
    return draws - before;
  }
};

TEST(FrameLoop, IdleSceneDrawsTheFirstFrameThenSleeps) {
  LoopContext c;
  EXPECT_EQ(c.Run(1), 1);
  EXPECT_EQ(c.Run(50), 0);
  EXPECT_EQ(c.events.waits, 50);
  EXPECT_EQ(c.loop.Sleeps(), 50u);
}

TEST(FrameLoop, InputDrawsOneFrameAndSceneTimeStandsStillWhileAsleep) {
  LoopContext c;
  c.Run(3);
  double sceneTime = c.scene.Time();
  c.clock.now += 30.0;  // half a minute asleep
  c.events.Input();
  EXPECT_EQ(c.Run(1), 1);
  // One period, not the half minute: a throw started by this input must not jump.
  EXPECT_NEAR(c.scene.Time() - sceneTime, 1.0 / 60.0, 1e-6);
  EXPECT_EQ(c.Run(5), 0);
}

TEST(FrameLoop, RequestsKeepFramesComingUntilTheyEnd) {
  struct Case {
    const char* name;
    float seconds;  // RequestFrames(seconds) once, outside a frame
    int frames;     // frames expected at 60 per second
  };
  const Case cases[] = {{"next frame only", 0.0f, 1}, {"half a second", 0.5f, 30}, {"two seconds", 2.0f, 120}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LoopContext c;
    c.Run(2);
    FrameRequests::Of(c.scene).RequestFrames(k.seconds);
    int drawn = c.Run(400);
    EXPECT_NEAR(drawn, k.frames, 1);
    EXPECT_FALSE(FrameRequests::Of(c.scene).FrameWanted());
  }
}

TEST(FrameLoop, AnimationStartedByAComponentDrawsUntilItEnds) {
  LoopContext c;
  auto& anim = c.scene.CreateObject("Anim").AddComponent<Animator>();
  c.Run(2);
  anim.remaining = 0.25f;
  c.events.Input();  // the tap that starts it
  int drawn = c.Run(200);
  EXPECT_NEAR(drawn, 15, 1);  // 0.25 s at 60 per second
  EXPECT_LE(anim.remaining, 0.0f);
}

TEST(FrameLoop, FastFramesArePacedToTheRateSlowOnesAreNot) {
  struct Case {
    const char* name;
    double drawTime;
    double interval;  // expected seconds between frame starts
  };
  // 16 ms presents: the display paces (vsync), the loop adds no sleep.
  const Case cases[] = {{"fast renderer", 0.002, 1.0 / 60.0}, {"slow renderer", 0.040, 0.040},
                        {"presenting waits for the display", 1.0 / 60.0, 1.0 / 60.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LoopContext c;
    c.drawTime = k.drawTime;
    c.Run(1);
    FrameRequests::Of(c.scene).RequestFrames(10.0f);
    c.Run(5);  // settle the measured frame time
    double start = c.clock.now;
    double sleptBefore = c.clock.slept;
    EXPECT_EQ(c.Run(60), 60);
    EXPECT_NEAR((c.clock.now - start) / 60.0, k.interval, 1e-4);
    if (k.drawTime >= 1.0 / 60.0) {
      EXPECT_NEAR(c.clock.slept, sleptBefore, 1e-9);
    }
    EXPECT_NEAR(c.deltas.back(), k.interval, 1e-4);
  }
}

TEST(FrameLoop, WorkPostedFromAnotherThreadWakesTheLoopWithinOneFrame) {
  LoopContext c;
  auto& queue = MainThreadQueue::Of(c.scene);
  c.Run(2);  // the first frame, then a sleep
  c.events.blocking = true;
  std::atomic<bool> ran{false};
  std::thread::id ranOn;
  std::uint64_t frameOfRun = 0;
  int waitsBefore = 0;
  {
    std::lock_guard lock(c.events.mutex);
    waitsBefore = c.events.waits;
  }
  std::thread poster([&] {
    c.events.WaitUntilWaiting(waitsBefore);  // the loop sleeps: the post must wake it
    queue.Post([&] {
      ranOn = std::this_thread::get_id();
      frameOfRun = c.scene.FrameCount();
      ran = true;
    });
  });
  // Asleep until the post wakes it; the next turn draws the frame that runs the work.
  std::uint64_t framesBefore = c.scene.FrameCount();
  EXPECT_TRUE(c.loop.RunOnce());
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(c.Run(1), 1);
  poster.join();
  EXPECT_TRUE(ran.load());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(frameOfRun, framesBefore + 1);
  c.events.blocking = false;
  EXPECT_EQ(c.Run(3), 0);
}

TEST(FrameLoop, QuitEndsTheLoop) {
  LoopContext c;
  c.Run(1);
  c.events.quit = true;
  EXPECT_FALSE(c.loop.RunOnce());
}

TEST(FrameRequests, RequestMadeDuringAFrameWantsTheNextOne) {
  Scene scene;
  FrameRequests& r = FrameRequests::Of(scene);
  EXPECT_EQ(&r, scene.GetSystem<FrameRequests>());
  scene.Tick(0.016f);
  EXPECT_FALSE(r.FrameWanted());
  auto& anim = scene.CreateObject("Anim").AddComponent<Animator>();
  anim.remaining = 0.02f;
  scene.Tick(0.016f);  // asks for the frame after this one
  EXPECT_TRUE(r.FrameWanted());
  scene.Tick(0.016f);  // ends the animation without asking again
  EXPECT_FALSE(r.FrameWanted());
  r.Wake();
  EXPECT_TRUE(r.FrameWanted());
  scene.Tick(0.016f);
  EXPECT_FALSE(r.FrameWanted());
}

}  // namespace
}  // namespace tumbo
