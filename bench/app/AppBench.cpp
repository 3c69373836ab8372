// The whole app's frame offscreen (EGL, 540 x 960, the interface on top): the CPU cost of the
// scene's tick, the interface's draw list and the renderer, idle and while six dice roll.
//
// BM_RollFrame plays six-dice rolls frame after frame as fast as the machine allows; its
// "fps" counter is the frame rate a roll could reach unpaced (the app paces to the display).
// BM_IdleLoopTurn is what the frame loop costs while nothing moves: one turn that finds no frame
// wanted (a real window then sleeps in its event wait). BM_StartToFirstFrame runs
// `tumbo --frames 1 --timings` (offscreen) and reports its start-up phases in milliseconds; run
// it with --benchmark_repetitions=5 for medians.

#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "engine/DiceController.h"
#include "look/DiceCustomizationController.h"
#include "look/PreviewDice.h"
#include "look/TableLook.h"
#include "platform/host/FrameLoop.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Screen.h"
#include "platform/ui/gl/UiOverlay.h"

namespace tumbo {
namespace {

class Discard final : public AnalyticsClient {
 public:
  void LogEvent(AnalyticsEvent) override {}
};

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kFrame = 1.0f / 60.0f;

struct App {
  std::unique_ptr<OffscreenContext> context;
  std::unique_ptr<Renderer> renderer;
  Scene scene;
  AppScene app;
  std::unique_ptr<UiOverlay> overlay;
  std::string error;
  bool Refused(std::string why) {
    error = std::move(why);
    return false;
  }

  bool Build() {
    Prefs::Install(MakeMemoryPrefs());
    Analytics::Install(std::make_unique<Discard>());
    Random::InitState(7);
    auto made = OffscreenContext::Create();
    if (!made) return Refused(made.Error());
    context = std::move(*made);
    auto backend = MakeGlBackend({});
    if (!backend) return Refused(backend.Error());
    renderer = std::make_unique<Renderer>(std::move(*backend));
    Screen::SetSize(kWidth, kHeight);
    app = BuildAppScene(scene);
    if (Camera* camera = Camera::Main(scene)) camera->SetPixelSize(kWidth, kHeight);
    FitRollingAreaToView(scene);
    if (app.look.diceCustomization && !app.look.diceCustomization->GetDiceSet())
      app.look.diceCustomization->SetDiceSet(MixedEffectsDiceSet());
    auto madeOverlay = UiOverlay::Create(scene, *renderer);
    if (!madeOverlay) return Refused(madeOverlay.Error());
    overlay = std::move(*madeOverlay);
    for (int i = 0; i < 3; ++i) Frame();
    app.dice->SetAmountOfDice(6);
    for (int i = 0; i < 3; ++i) Frame();
    glFinish();
    return true;
  }

  void Frame() {
    scene.Tick(kFrame);
    renderer->Render(scene, kWidth, kHeight);
  }
};

// Idle on the rolling screen, drawing every frame anyway (what a loop without pacing pays).
void BM_IdleFrameDrawn(benchmark::State& state) {
  App a;
  if (!a.Build()) {
    state.SkipWithError(a.error.c_str());
    return;
  }
  double cpu = CpuSeconds();
  long frames = 0;
  for (auto _ : state) {
    a.Frame();
    glFinish();
    ++frames;
  }
  state.counters["cpu_ms_per_frame"] = (CpuSeconds() - cpu) * 1e3 / static_cast<double>(std::max(frames, 1L));
}
BENCHMARK(BM_IdleFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Six dice rolling: each iteration is one frame of playback; a new roll starts (untimed) when
// the last one has ended. Counters: frames per second and CPU milliseconds per frame, split
// into the scene's tick (physics and playback), and the renderer with the interface.
void BM_RollFrame(benchmark::State& state) {
  App a;
  if (!a.Build()) {
    state.SkipWithError(a.error.c_str());
    return;
  }
  double tickCpu = 0.0, renderCpu = 0.0;
  long frames = 0;
  auto start = std::chrono::steady_clock::now();
  double paused = 0.0;
  for (auto _ : state) {
    if (!a.app.dice->IsRolling()) {
      state.PauseTiming();
      auto p0 = std::chrono::steady_clock::now();
      a.app.dice->Roll(nullptr);
      paused += std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count();
      state.ResumeTiming();
    }
    double c0 = CpuSeconds();
    a.scene.Tick(kFrame);
    double c1 = CpuSeconds();
    a.renderer->Render(a.scene, kWidth, kHeight);
    glFinish();
    renderCpu += CpuSeconds() - c1;
    tickCpu += c1 - c0;
    ++frames;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - paused;
  auto n = static_cast<double>(std::max(frames, 1L));
  state.counters["fps"] = static_cast<double>(frames) / wall;
  state.counters["tick_cpu_ms"] = tickCpu * 1e3 / n;
  state.counters["render_cpu_ms"] = renderCpu * 1e3 / n;
}
BENCHMARK(BM_RollFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

class NoEvents final : public FrameEventSource {
 public:
  bool Poll() override { return false; }
  void Wait() override {}
  void Wake() override {}
  [[nodiscard]] bool QuitRequested() const override { return false; }
};

void BM_IdleLoopTurn(benchmark::State& state) {
  App a;
  if (!a.Build()) {
    state.SkipWithError(a.error.c_str());
    return;
  }
  NoEvents events;
  SteadyFrameClock clock;
  FrameLoop loop(a.scene, events, clock, [&] { a.renderer->Render(a.scene, kWidth, kHeight); });
  loop.RunOnce();  // the first frame is always drawn
  for (auto _ : state) loop.RunOnce();
  state.counters["frames_drawn"] = static_cast<double>(loop.FramesDrawn() - 1);
}
BENCHMARK(BM_IdleLoopTurn)->Unit(benchmark::kMicrosecond);

void BM_StartToFirstFrame(benchmark::State& state) {
  std::string command = std::string("SDL_VIDEODRIVER=offscreen ") + TUMBO_BINARY +
                        " --frames 1 --timings --data-dir \"$(mktemp -d)\" 2>/dev/null";
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      state.SkipWithError("cannot start tumbo");
      return;
    }
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    auto line = out.substr(0, out.find('\n'));
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.contains("startup")) {
      state.SkipWithError(("no timings from tumbo: " + out).c_str());
      return;
    }
    const auto& s = j["startup"];
    auto firstFrame = std::chrono::steady_clock::time_point(
        std::chrono::nanoseconds(s["first_frame_steady_ns"].get<std::int64_t>()));
    state.counters["launch_to_first_frame_ms"] = std::chrono::duration<double, std::milli>(firstFrame - start).count();
    state.counters["process_to_run_ms"] = s["process_to_run_ms"].get<double>();
    for (const auto& phase : s["phases"]) state.counters[phase[0].get<std::string>()] = phase[1].get<double>();
    for (const auto& [name, ms] : s["details"].items()) state.counters[name] = ms.get<double>();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tumbo

BENCHMARK_MAIN();
