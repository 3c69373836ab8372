// Cost of the interface per frame on the app's rolling screen: laying out and building the draw
// list, one raycast, and a whole frame of input processing.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/AppScene.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {
namespace {

class Discard final : public AnalyticsClient {
 public:
  void LogEvent(AnalyticsEvent) override {}
};

struct UiScene {
  Scene scene;
  UiScene() {
    Prefs::Install(MakeMemoryPrefs());
    Analytics::Install(std::make_unique<Discard>());
    Screen::SetSize(1080, 1920);
    Random::InitState(1);
    BuildAppScene(scene);  // the app's own scene: what the user's frames cost
    scene.Tick(1.0f / 60.0f);
  }
};

void BM_BuildDrawList(benchmark::State& state) {
  UiScene s;
  DrawList list;
  UiSystem& ui = UiSystem::Of(s.scene);
  ui.BuildDrawList(list);  // warm: glyphs rasterised once
  for (auto _ : state) {
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_BuildDrawList);

void BM_RaycastAll(benchmark::State& state) {
  UiScene s;
  UiSystem& ui = UiSystem::Of(s.scene);
  for (auto _ : state) benchmark::DoNotOptimize(ui.RaycastAll({540, 180}));
}
BENCHMARK(BM_RaycastAll);

void BM_TapFrame(benchmark::State& state) {
  UiScene s;
  UiSystem& ui = UiSystem::Of(s.scene);
  for (auto _ : state) {
    ui.PointerDown(UiSystem::kMousePointer, {100, 1000});
    ui.PointerUp(UiSystem::kMousePointer, {100, 1000});
    ui.ProcessInput();
  }
}
BENCHMARK(BM_TapFrame);

}  // namespace
}  // namespace tumbo

BENCHMARK_MAIN();
