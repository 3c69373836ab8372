// The table as the player sees it: floor, light with shadows and six dice of mixed effects,
// rendered offscreen (EGL). Counters: draw calls per frame and C++ heap allocations per frame
// after warm-up (counted by the replacement operator new below). Bars: <= 12 draw calls, 0
// allocations. "render" is the CPU time of Renderer::Render; "frame" also waits for the GPU
// (on llvmpipe the GPU work runs on the CPU too).

#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "look/PreviewDice.h"
#include "look/TableLook.h"
#include "platform/host/Scene.h"
#include "platform/render/GlBackend.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"

namespace {
std::atomic<long> gAllocations{0};
}

// GCC sees malloc paired with free through the replaced operators and warns wrongly.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace tumbo {
namespace {

struct Table {
  std::unique_ptr<OffscreenContext> context;
  std::unique_ptr<Renderer> renderer;
  Scene scene;
  std::string error;
  bool Refused(std::string why) {
    error = std::move(why);
    return false;
  }

  bool Build(int dice, int samples) {
    auto made = OffscreenContext::Create();
    if (!made) return Refused(made.Error());
    context = std::move(*made);
    auto backend = MakeGlBackend({.samples = samples});
    if (!backend) return Refused(backend.Error());
    renderer = std::make_unique<Renderer>(std::move(*backend));
    AddTableLook(scene);
    AddPreviewDice(scene, dice, MixedEffectsDiceSet(), 3);
    return true;
  }
};

void Frame(benchmark::State& state, bool waitForGpu) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  Table t;
  if (!t.Build(6, static_cast<int>(state.range(2)))) {
    state.SkipWithError(t.error.c_str());
    return;
  }
  // Warm-up: shaders compiled, meshes and textures uploaded, lists at their size.
  for (int i = 0; i < 3; ++i) t.renderer->Render(t.scene, w, h);
  glFinish();
  long allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    long before = gAllocations.load();
    t.renderer->Render(t.scene, w, h);
    if (waitForGpu) glFinish();
    allocations += gAllocations.load() - before;
    ++frames;
  }
  glFinish();
  state.counters["draw_calls"] = t.renderer->DrawCalls();
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1L));
}

void BM_Render(benchmark::State& state) { Frame(state, false); }

// The renderer's own CPU work per frame (planning: culling, sorting, batching, shadow fit) on the
// null backend, without any GPU or rasterizer time.
void BM_PlanOnly(benchmark::State& state) {
  Scene scene;
  AddTableLook(scene);
  AddPreviewDice(scene, 6, MixedEffectsDiceSet(), 3);
  Renderer renderer(MakeNullBackend());
  for (int i = 0; i < 3; ++i) renderer.Render(scene, 540, 960);
  long before = gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    renderer.Render(scene, 540, 960);
    ++frames;
  }
  state.counters["draw_calls"] = renderer.DrawCalls();
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(std::max(frames, 1L));
}
BENCHMARK(BM_PlanOnly)->Unit(benchmark::kMicrosecond);
void BM_Frame(benchmark::State& state) { Frame(state, true); }

// Arguments: width, height, MSAA samples.
BENCHMARK(BM_Render)->Args({540, 960, 4})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Frame)
    ->Args({540, 960, 4})
    ->Args({540, 960, 1})
    ->Args({64, 64, 1})
    ->Args({1080, 1920, 4})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace tumbo

BENCHMARK_MAIN();
