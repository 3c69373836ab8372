// The whole app's frame offscreen (EGL, the interface on top): what one frame costs in wall time
// and in process CPU (the rasterizer's threads count), for the screen size given by
// `--size WIDTHxHEIGHT` (default 540x960), with `--msaa 0|2|4` samples (default: the renderer's
// choice for the GPU).
//
// BM_RollFrame plays six-dice rolls frame after frame as fast as the machine allows (a new roll
// starts, untimed, when the last one has ended). BM_InterfaceFrame animates a popup opening and
// closing over resting dice. BM_IdleFrameDrawn draws the resting table every frame anyway (what a
// loop without pacing pays). Each reports `wall_ms` and `cpu_ms` per frame.
// BM_IdleLoopTurn is what the frame loop costs while nothing moves: one turn that finds no frame
// wanted (a real window then sleeps in its event wait). BM_StartToFirstFrame runs
// `tumbo --frames 1 --timings` (offscreen) and reports its start-up phases in milliseconds; run
// it with --benchmark_repetitions=5 for medians.

#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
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
#include "dialogs/ContactPopup.h"
#include "shell/Popup.h"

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

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int gWidth = 540;
int gHeight = 960;
/// MSAA samples (--msaa); below 0 the renderer's platform default.
int gSamples = -1;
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
    auto backend = MakeGlBackend({.samples = gSamples});
    if (!backend) return Refused(backend.Error());
    renderer = std::make_unique<Renderer>(std::move(*backend));
    Screen::SetSize(gWidth, gHeight);
    AppSceneOptions options;
    options.tableLook.pictureHeight = gHeight;
    app = BuildAppScene(scene, options);
    if (Camera* camera = Camera::Main(scene)) camera->SetPixelSize(gWidth, gHeight);
    FitRollingAreaToView(scene);
    if (app.look.diceCustomization && !app.look.diceCustomization->GetDiceSet())
      app.look.diceCustomization->SetDiceSet(MixedEffectsDiceSet());
    auto madeOverlay = UiOverlay::Create(scene, *renderer);
    if (!madeOverlay) return Refused(madeOverlay.Error());
    overlay = std::move(*madeOverlay);
    for (int i = 0; i < 3; ++i) Frame();
    app.dice->SetAmountOfDice(6);
    // Until the dice have settled (the 3-D picture stays): the benchmarks start from a resting
    // table. Ten seconds of frames at most.
    for (int i = 0; i < 600 && !(i > 30 && renderer->LastSceneUnchanged()); ++i) Frame();
    glFinish();
    return true;
  }

  void Frame() {
    scene.Tick(kFrame);
    renderer->Render(scene, gWidth, gHeight);
  }
};

/// Wall and process CPU time of the timed frames, reported per frame.
class FrameCost {
 public:
  void Begin() {
    _wall0 = WallSeconds();
    _cpu0 = CpuSeconds();
  }
  void End(const Renderer& renderer) {
    _wall += WallSeconds() - _wall0;
    _cpu += CpuSeconds() - _cpu0;
    ++_frames;
    _kept += renderer.LastSceneUnchanged() ? 1 : 0;
  }
  void Report(benchmark::State& state) const {
    auto n = static_cast<double>(std::max(_frames, 1L));
    state.counters["wall_ms"] = _wall * 1e3 / n;
    state.counters["cpu_ms"] = _cpu * 1e3 / n;
    // Share of frames that kept the last 3-D picture under a new interface.
    state.counters["scene_kept"] = static_cast<double>(_kept) / n;
  }

 private:
  double _wall0 = 0.0, _cpu0 = 0.0, _wall = 0.0, _cpu = 0.0;
  long _frames = 0, _kept = 0;
};

// Idle on the rolling screen, drawing every frame anyway.
void BM_IdleFrameDrawn(benchmark::State& state) {
  App a;
  if (!a.Build()) {
    state.SkipWithError(a.error.c_str());
    return;
  }
  FrameCost cost;
  for (auto _ : state) {
    cost.Begin();
    a.Frame();
    glFinish();
    cost.End(*a.renderer);
  }
  cost.Report(state);
}
BENCHMARK(BM_IdleFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Six dice rolling, one frame of playback per iteration. Also splits the CPU time into the
// scene's tick (physics and playback) and the renderer with the interface.
void BM_RollFrame(benchmark::State& state) {
  App a;
  if (!a.Build()) {
    state.SkipWithError(a.error.c_str());
    return;
  }
  // Every frame draws the 3-D scene in full, also the few at the end of a throw where the dice
  // already rest (they would keep the last picture): the figure is a rolling frame's.
  a.renderer->SetSceneReuse(false);
  FrameCost cost;
  double tickCpu = 0.0;
  const std::uint64_t backdrop0 = a.renderer->Backend().BackdropFrames();
  for (auto _ : state) {
    if (!a.app.dice->IsRolling()) {
      state.PauseTiming();
      a.app.dice->Roll(nullptr);
      state.ResumeTiming();
    }
    cost.Begin();
    double c0 = CpuSeconds();
    a.scene.Tick(kFrame);
    tickCpu += CpuSeconds() - c0;
    a.renderer->Render(a.scene, gWidth, gHeight);
    glFinish();
    cost.End(*a.renderer);
  }
  cost.Report(state);
  state.counters["tick_cpu_ms"] = tickCpu * 1e3 / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  // Share of frames that started from the kept floor instead of drawing it.
  state.counters["backdrop"] = static_cast<double>(a.renderer->Backend().BackdropFrames() - backdrop0) /
                               static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_RollFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A popup opening and closing over the resting dice: every frame the interface moves, the 3-D
// scene does not.
void BM_InterfaceFrame(benchmark::State& state) {
  App a;
  if (!a.Build()) {
    state.SkipWithError(a.error.c_str());
    return;
  }
  auto* popup = a.scene.FindComponent<Popup>(ContactPopup::kObjectName);
  if (!popup) {
    state.SkipWithError("the scene has no contact popup");
    return;
  }
  popup->Initialize();
  FrameCost cost;
  long frame = 0;
  for (auto _ : state) {
    // Opening and closing each take a few frames; a new one starts every 20 frames.
    if (frame++ % 20 == 0) {
      if (popup->IsOpened())
        popup->Close();
      else
        popup->Open();
    }
    cost.Begin();
    a.Frame();
    glFinish();
    cost.End(*a.renderer);
  }
  cost.Report(state);
}
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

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
  FrameLoop loop(a.scene, events, clock, [&] { a.renderer->Render(a.scene, gWidth, gHeight); });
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

/// Takes `--size WIDTHxHEIGHT` and `--msaa N` out of the arguments before Google Benchmark reads
/// them.
bool TakeOptions(int& argc, char** argv) {
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool size = arg == "--size" || arg.rfind("--size=", 0) == 0;
    bool msaa = arg == "--msaa" || arg.rfind("--msaa=", 0) == 0;
    if (!size && !msaa) {
      argv[out++] = argv[i];
      continue;
    }
    std::string value;
    if (auto eq = arg.find('='); eq != std::string::npos)
      value = arg.substr(eq + 1);
    else if (i + 1 < argc)
      value = argv[++i];
    int w = 0, h = 0;
    char x = 0;
    if (size && (std::sscanf(value.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 16 ||
                 h < 16 || w > 8192 || h > 8192)) {
      std::fprintf(stderr, "app_bench: --size wants WIDTHxHEIGHT in pixels (16 to 8192), not '%s'\n", value.c_str());
      return false;
    }
    if (msaa && value != "0" && value != "2" && value != "4") {
      std::fprintf(stderr, "app_bench: --msaa wants 0, 2 or 4, not '%s'\n", value.c_str());
      return false;
    }
    if (size) {
      gWidth = w;
      gHeight = h;
    } else {
      gSamples = std::stoi(value);
    }
  }
  argc = out;
  return true;
}

}  // namespace
}  // namespace tumbo

int main(int argc, char** argv) {
  if (!tumbo::TakeOptions(argc, argv)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("size", std::to_string(tumbo::gWidth) + "x" + std::to_string(tumbo::gHeight));
  benchmark::AddCustomContext("msaa", tumbo::gSamples < 0 ? "platform default" : std::to_string(tumbo::gSamples));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
