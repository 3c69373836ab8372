// Cost of the interface per frame on the app's rolling screen (and with the colour popup open):
// laying out and building the draw list, the picture's digest, one raycast, and a whole frame of
// input processing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/AppScene.h"
#include "platform/host/FrameRequests.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/storage/Files.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "customize/ColorPopup.h"
#include "interface/Interface.h"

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
    // The app's own scene (the screens find the owners of the look by name), on an empty data
    // directory that nothing writes to.
    DataDir::Set(std::filesystem::temp_directory_path() / "tumbo-ui-bench-none");
    DataDir::SetReadOnly(true);
    BuildAppScene(scene);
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

// The same with the colour popup open over the screen: the picker's ring, square and handles.
void BM_BuildDrawListColorPopup(benchmark::State& state) {
  UiScene s;
  s.scene.RequireComponent<ColorPopup>(ColorPopup::kObjectName).Open(glm::vec4(0.2f, 0.5f, 0.8f, 1.0f), true);
  for (int i = 0; i < 60; ++i) s.scene.Tick(1.0f / 60.0f);  // the opening animation has ended
  DrawList list;
  UiSystem& ui = UiSystem::Of(s.scene);
  ui.BuildDrawList(list);
  for (auto _ : state) {
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_BuildDrawListColorPopup);

// What the frame-request rule adds to each frame drawn: the draw list's digest and the walk over
// the scene's poses and switches (FrameRequests::FrameDrawn), on the rolling screen.
void BM_PictureDigest(benchmark::State& state) {
  UiScene s;
  DrawList list;
  UiSystem::Of(s.scene).BuildDrawList(list);
  FrameRequests& requests = FrameRequests::Of(s.scene);
  for (auto _ : state) {
    requests.AddToPicture(list.Digest());
    requests.FrameDrawn();
  }
  benchmark::DoNotOptimize(requests.LastPicture());
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_PictureDigest);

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
