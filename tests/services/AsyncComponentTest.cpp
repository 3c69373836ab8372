/*
 * Checks that work handed to a component from another thread waits for the scene's next tick, runs
 * there on the main thread, and is dropped if the component is destroyed first.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/host/Scene.h"
#include "services/AsyncComponent.h"

namespace tumbo {
namespace {

struct Listener : AsyncComponent {};

TEST(AsyncComponent, ServiceCallbacksRunOnTheMainThreadInTheNextFrame) {
  Scene scene;
  auto& c = scene.CreateObject("Controller").AddComponent<Listener>();
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> log;
  std::thread service([&] {
    c.RunOnMainThread([&] {
      log.push_back(std::this_thread::get_id() == mainThread ? "main" : "service thread");
      // Queued while the outer callback is still running, yet expected in the log after the same
      // single Tick.
      c.RunOnMainThread([&] { log.push_back("queued by the callback"); });
    });
    // An empty callback must neither crash the tick nor leave an entry in the log.
    c.RunOnMainThread(nullptr);
  });
  service.join();
  EXPECT_TRUE(log.empty()) << "ran on the thread that queued it";
  scene.Tick(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"main", "queued by the callback"}));
}

TEST(AsyncComponent, WorkForADestroyedComponentIsDropped) {
  Scene scene;
  SceneObject& o = scene.CreateObject("Controller");
  auto& c = o.AddComponent<Listener>();
  bool ran = false;
  c.RunOnMainThread([&] { ran = true; });
  scene.Destroy(o);
  scene.ProcessDestroyed();
  scene.Tick(0.016f);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tumbo
