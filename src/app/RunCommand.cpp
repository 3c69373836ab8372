// The default command: the app in its window. The frame loop (FrameLoop) draws only when
// something changes and sleeps on the window's events otherwise; closing the window, SIGINT and
// SIGTERM end it the same way, and the log and preferences are flushed on the way out.
//
// Start-up is ordered for the first frame: the scene is built before the window opens, so the
// textures the first frame shows are made on worker threads while the GL context comes up.

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "app/AppScene.h"
#include "app/Cli.h"
#include "app/StartupTimings.h"
#include "engine/DiceController.h"
#include "look/DiceCustomizationController.h"
#include "look/TableLook.h"
#include "platform/host/FrameLoop.h"
#include "platform/host/MainLoop.h"
#include "platform/host/Scene.h"
#include "platform/host/StopSignals.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/Screen.h"
#include "platform/ui/gl/UiOverlay.h"

namespace tumbo {
namespace {

struct RunOptions {
  std::string window = "540x960";
  /// Frames to draw back to back before closing by itself (0 = until the window is closed); for
  /// smoke tests and measurements.
  int frames = 0;
  /// Prints where the start-up time went, and frame figures at exit, as JSON lines on stdout.
  bool timings = false;
};

/// Hands a stop signal (taken on the watcher thread) to the window once there is one.
class StopHandoff {
 public:
  void Stop() {
    std::lock_guard lock(_mutex);
    _asked = true;
    if (_window) _window->Close();
  }
  void Attach(Window* window) {
    std::lock_guard lock(_mutex);
    _window = window;
    if (_window && _asked) _window->Close();
  }
  [[nodiscard]] bool Asked() {
    std::lock_guard lock(_mutex);
    return _asked;
  }

 private:
  std::mutex _mutex;
  Window* _window = nullptr;
  bool _asked = false;
};

// What the running app holds between frames. It lives on the heap: where the frames come from
// the browser, the turns outlive RunApp's stack.
struct AppRun {
  StartupTimings timings;
  std::shared_ptr<StopHandoff> stopHandoff = std::make_shared<StopHandoff>();
  std::unique_ptr<StopSignals> stopSignals;
  // Made where the start-up order wants it (after the settings), like everything below.
  std::unique_ptr<Scene> scene;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiOverlay> overlay;
  SteadyFrameClock clock;
  std::unique_ptr<FrameLoop> loop;
  double compileBefore = 0.0;
  double fillBefore = 0.0;
  int frame = 0;
};

void RunApp(CommandContext& ctx, const RunOptions& o) {
  auto run = std::make_shared<AppRun>();
  AppRun& r = *run;
  // Before any other thread exists, so that every thread started later leaves the signals to it.
  auto stopSignals = StopSignals::Install([stopHandoff = r.stopHandoff] { stopHandoff->Stop(); });
  if (!stopSignals) Log::Warning(stopSignals.Error() + "; SIGINT and SIGTERM end the app at once");
  else r.stopSignals = std::move(*stopSignals);
  if (!ctx.Setup()) return;
  WindowDesc desc;
  if (!ParseSizeOption(ctx, "--window", o.window, 160, 8192, "screen points", desc.width, desc.height)) return;
  if (auto display = Window::CheckDisplay(); !display) {
    ctx.Fail(display.Error(), kExitUsage);
    return;
  }
  r.timings.Mark("settings and stores");

  // The scene needs no GL context. The interface lays out for the window's size in points until
  // the window tells its drawable size.
  r.scene = std::make_unique<Scene>();
  Scene& scene = *r.scene;
  Screen::SetSize(desc.width, desc.height);
  BuildAppScene(scene);
  Renderer::PrefetchTextures(scene, desc.width, desc.height);
  r.timings.Mark("scene");

  auto window = Window::Create(desc);
  if (!window) {
    ctx.Fail(window.Error());
    return;
  }
  r.window = std::move(*window);
  Window& win = *r.window;
  r.stopHandoff->Attach(&win);
  r.timings.Mark("window and GL context");
  auto backend = MakeGlBackend({});
  if (!backend) {
    r.stopHandoff->Attach(nullptr);
    ctx.Fail(backend.Error());
    return;
  }
  r.renderer = std::make_unique<Renderer>(std::move(*backend));
  Renderer& renderer = *r.renderer;
  r.timings.Mark("renderer");

  {
    int w = 0, h = 0;
    win.DrawableSize(w, h);
    if (w > 0 && h > 0) Screen::SetSize(w, h);
  }
  if (Camera* camera = Camera::Main(scene)) camera->SetPixelSize(Screen::Width(), Screen::Height());
  FitRollingAreaToView(scene);  // only while the scene has no screen fitting of its own
  auto madeOverlay = UiOverlay::Create(scene, renderer);
  if (!madeOverlay) {
    r.stopHandoff->Attach(nullptr);
    ctx.Fail(madeOverlay.Error());
    return;
  }
  r.overlay = std::move(*madeOverlay);
  win.SetEventHandler([&r](const SDL_Event& e) { r.overlay->HandleEvent(e, *r.window); });
  Log::Info("Window open (" + win.Driver() + (win.Vsync() ? ", vsync" : "") + ")");
  Log::Flush();  // what went before the first frame is in the file even if the app is killed
  r.timings.Mark("interface renderer");
  r.compileBefore = renderer.Backend().ShaderCompileSeconds();
  r.fillBefore = Texture::FillSeconds();

  auto draw = [&r, o] {
    int w = 0, h = 0;
    r.window->DrawableSize(w, h);
    if (w > 0 && h > 0) {
      r.renderer->Render(*r.scene, w, h);
      r.renderer->BlitToWindow(w, h);
    }
    r.window->Present();
    if (r.frame == 0 && o.timings) {
      r.renderer->Finish();
      r.timings.Mark("first frame");
      r.timings.Detail("textures made (all threads)", Texture::FillSeconds() - r.fillBefore);
      r.timings.Detail("shaders compiled", r.renderer->Backend().ShaderCompileSeconds() - r.compileBefore);
      std::printf("%s\n", nlohmann::ordered_json{{"startup", r.timings.ToJson()}}.dump().c_str());
      std::fflush(stdout);
    }
    ++r.frame;
    if (o.frames > 0) FrameRequests::Of(*r.scene).RequestFrames();
  };
  // The display paces when presenting waits for it; the loop's own clock paces otherwise.
  FrameLoopDesc loopDesc;
  if (win.Vsync() && win.RefreshRate() > 0) loopDesc.rate = win.RefreshRate();
  r.loop = std::make_unique<FrameLoop>(scene, win, r.clock, draw, loopDesc);
  // The interface follows the drawable size before each tick (resizes, high-DPI moves).
  r.loop->SetBeforeTick([&r] { r.overlay->SyncScreen(*r.window); });
  auto turn = [run, o] { return run->loop->RunOnce() && !(o.frames > 0 && run->frame >= o.frames); };
  auto done = [run, o] {
    AppRun& r = *run;
    if (o.timings) {
      nlohmann::ordered_json j;
      j["frames"] = r.loop->FramesDrawn();
      j["sleeps"] = r.loop->Sleeps();
      double s = r.loop->ContinuousSeconds();
      j["moving_fps"] = s > 0.0 ? std::round(static_cast<double>(r.loop->ContinuousFrames()) / s * 10.0) / 10.0 : 0.0;
      std::printf("%s\n", nlohmann::ordered_json{{"frames", j}}.dump().c_str());
      std::fflush(stdout);
    }
    r.loop.reset();
    Log::Info(r.stopHandoff->Asked() ? "Window closed (stop signal)" : "Window closed");
    r.stopHandoff->Attach(nullptr);
    // The overlay's GL objects go while the window's context still exists.
    r.window->SetEventHandler(nullptr);
    r.overlay.reset();
    r.scene->ProcessDestroyed();
    Log::Flush();
  };
  RunMainLoop(std::move(turn), std::move(done));
}

}  // namespace

void RegisterRunCommand(CLI::App& app, CommandContext& ctx) {
  auto options = std::make_shared<RunOptions>();
  app.add_option("--window", options->window, "Window size WIDTHxHEIGHT in screen points (default 540x960)");
  app.add_option("--frames", options->frames, "Draw this many frames back to back, then close (0: run until closed)")
      ->check(CLI::Range(0, 100000000));
  app.add_flag("--timings", options->timings,
               "Print where the start-up time went, and frame figures at exit, as JSON lines on stdout");
  app.callback([&app, &ctx, options] {
    if (app.get_subcommands().empty()) RunApp(ctx, *options);
  });
}

}  // namespace tumbo
