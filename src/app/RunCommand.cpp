// The default command: the app in its window. The frame loop (FrameLoop) draws only when
// something changes and sleeps on the window's events otherwise; closing the window, SIGINT and
// SIGTERM end it the same way, and the log and preferences are flushed on the way out.
//
// Start-up is ordered for the first frame: the scene is built before the window opens, so the
// textures the first frame shows are made on worker threads while the GL context comes up. With a
// cold shader cache, threads of their own compile the first frame's shaders ahead of it: those of
// its first passes while the window opens, the later ones while it draws the first.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/AppScene.h"
#include "app/Cli.h"
#include "app/AppAudio.h"
#include "app/StartupTimings.h"
#include "app/desktop/WindowState.h"
#include "engine/DiceController.h"
#include "look/DiceCustomizationController.h"
#include "look/TableLook.h"
#include "platform/audio/AudioOutput.h"
#include "platform/host/FrameLoop.h"
#include "platform/host/MainLoop.h"
#include "platform/host/MainThreadQueue.h"
#include "platform/host/Scene.h"
#include "platform/host/StopSignals.h"
#include "platform/log/Log.h"
#include "platform/log/Wording.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/settings/Settings.h"
#include "platform/storage/RaiseRequests.h"
#include "platform/ui/Screen.h"
#include "platform/ui/gl/UiOverlay.h"
#include "sound/SoundController.h"

namespace tumbo {
namespace {

constexpr std::uint64_t kMaxFrames = 100000000;

struct RunOptions {
  /// Empty: the size (and place) the window had when the app last closed, else 540x960.
  std::string window;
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

// One run of the app, step by step: settings and stores, the scene, the window with its
// renderer and interface, the frames until the window closes, and the way out.
//
// It lives on the heap and holds a copy of its options: where the frames come from the browser,
// the turns outlive the command's stack (see RunMainLoop).
class AppRun : public std::enable_shared_from_this<AppRun> {
 public:
  AppRun(CommandContext& ctx, RunOptions options) : _ctx(ctx), _options(std::move(options)) {}

  void Run() {
    // Before any other thread exists, so that every thread started later leaves the signals to it.
    auto stopSignals = StopSignals::Install([handoff = _stopHandoff] { handoff->Stop(); });
    if (!stopSignals) Log::Warning(stopSignals.Error() + "; SIGINT and SIGTERM end the app at once");
    else _stopSignals = std::move(*stopSignals);
    if (!OpenStores()) return;
    BuildScene();
    if (!OpenWindow()) return;
    DrawUntilClosed();
  }

 private:
  // Settings, data directory (with its lock), log and preferences; the window size and display.
  bool OpenStores() {
    if (!_ctx.Setup(DataAccess::ReadWrite, std::chrono::milliseconds(0))) {
      // Started a second time (a double click): the line is on stderr; the running app comes to
      // the front, or, when it does not answer, a dialog tells the desktop's user.
      if (_ctx.DataDirBusy()) {
        if (RaiseRequests::AskToRaise(DataDir::Path(), std::chrono::milliseconds(2000)))
          std::fprintf(stderr, "tumbo: the running Tumbo was brought to the front\n");
        else
          Window::ShowNotice("Tumbo", DataDirLock::AlreadyRunningMessage(DataDir::Path()) + ".");
      }
      return false;
    }
    if (!_options.window.empty()) {
      if (!ParseSizeOption(_ctx, "--window", _options.window, 160, 8192, "screen points", _desc.width, _desc.height))
        return false;
    } else if ((_desc.placement = LoadWindowPlacement())) {
      _desc.width = _desc.placement->width;
      _desc.height = _desc.placement->height;
    }
    if (auto display = Window::CheckDisplay(); !display) {
      _ctx.Fail(display.Error(), kExitUsage);
      return false;
    }
    _timings.Mark("settings and stores");
    return true;
  }

  // The scene needs no GL context. The interface lays out for the window's size in points until
  // the window tells its drawable size.
  void BuildScene() {
    Screen::SetSize(_desc.width, _desc.height);
    AppSceneOptions sceneOptions;
    sceneOptions.tableLook.pictureHeight = _desc.height;
    _tableLook = sceneOptions.tableLook;
    _app = BuildAppScene(_scene, sceneOptions);
    Renderer::PrefetchTextures(_scene, _desc.width, _desc.height);
    // The first passes' shaders need no window: they compile while it opens.
    _backendDesc = {.samples = Settings::Current().msaa};
    FramePlan plan;
    Renderer(MakeNullBackend()).Plan(_scene, _desc.width, _desc.height, plan);
    _earlyWarmUp = ShaderWarmUp::Start(plan, _backendDesc, WarmUpPasses::Early);
    _timings.Mark("scene");
  }

  bool OpenWindow() {
    auto window = Window::Create(_desc);
    if (!window) {
      _ctx.Fail(window.Error());
      return false;
    }
    _window = std::move(*window);
    _stopHandoff->Attach(_window.get());
    _timings.Mark("window and GL context");
    auto fail = [&](const std::string& message) {
      _stopHandoff->Attach(nullptr);
      _ctx.Fail(message);
      return false;
    };
    int w = 0, h = 0;
    _window->DrawableSize(w, h);
    if (h > 0 && h != _tableLook.pictureHeight) {
      // A high-density display (or a window the desktop sized otherwise): the pips follow the
      // pixels, not the points the scene was built for.
      FitDiceTexturesToPicture(_tableLook, h);
      Renderer::PrefetchTextures(_scene, w, h);
    }
    auto backend = MakeGlBackend(_backendDesc);
    if (!backend) return fail(backend.Error());
    _renderer = std::make_unique<Renderer>(std::move(*backend));
    _timings.Mark("renderer");

    if (w > 0 && h > 0) Screen::SetSize(w, h);
    if (Camera* camera = Camera::Main(_scene)) camera->SetPixelSize(Screen::Width(), Screen::Height());
    FitRollingAreaToView(_scene);  // only while the scene has no screen fitting of its own
    auto overlay = UiOverlay::Create(_scene, *_renderer);
    if (!overlay) return fail(overlay.Error());
    _overlay = std::move(*overlay);
    _window->SetEventHandler([this](const SDL_Event& e) { _overlay->HandleEvent(e, *_window); });
    int pw = 0, ph = 0;
    _window->Size(pw, ph);
    Log::Info("Window open (" + _window->Driver() + (_window->Vsync() ? ", vsync" : "") + ", " + std::to_string(pw) +
              "x" + std::to_string(ph) + " points)");
    Log::Flush();  // what went before the first frame is in the file even if the app is killed
    _timings.Mark("interface renderer");
    // An offscreen window has no one to listen: SDL's dummy driver keeps the same path running.
    StartAudio(*_app.sound, _window->Driver() == "offscreen" ? "dummy" : "");
    _timings.Mark("audio");
    ListenForSecondStarts();
    return true;
  }

  // A second start with this data directory asks this window to come to the front. The request
  // arrives on the listener's thread and is carried out on the main thread.
  void ListenForSecondStarts() {
    MainThreadQueue* queue = &MainThreadQueue::Of(_scene);
    Window* window = _window.get();
    auto listening = RaiseRequests::Listen(DataDir::Path(), [queue, window] {
      queue->Post([window] {
        Log::Info("A second start asked for the window: raised");
        window->Raise();
      });
    });
    if (!listening) {
      Log::Debug("A second start cannot raise this window: " + listening.Error());
      return;
    }
    _raiseRequests = std::move(*listening);
  }

  void DrawFrame() {
    int w = 0, h = 0;
    _window->DrawableSize(w, h);
    if (_frame == 0 && w > 0 && h > 0) {
      // What this frame draws is known only now, after the loop's first tick placed the dice.
      FramePlan plan;
      Renderer(MakeNullBackend()).Plan(_scene, w, h, plan);
      _shaderWarmUp = ShaderWarmUp::Start(plan, _backendDesc);
    }
    if (w > 0 && h > 0) {
      _renderer->Render(_scene, w, h);
      _renderer->BlitToWindow(w, h);
    }
    _window->Present();
    if (_frame == 0) {
      if (_options.timings) PrintStartupTimings();
      // The driver's cache holds what the frame drew: later starts need no warm-up.
      ShaderWarmUp::MarkWarm();
      if (_shaderWarmUp) _shaderWarmUp->Stop();
      if (_earlyWarmUp) _earlyWarmUp->Stop();
      // Start-up's buffers are freed by now (texture pixels once uploaded, lists that grew): their
      // pages go back before the next frames allocate their own (the backdrop from the second),
      // which would otherwise come on top of them at the peak.
      ReleaseFreedMemory();
    }
    ++_frame;
    if (_options.frames > 0) FrameRequests::Of(_scene).RequestFrames();
  }

  void PrintStartupTimings() {
    _renderer->Finish();
    _timings.Mark("first frame");
    _timings.Detail("textures made (all threads)", Texture::FillSeconds() - _fillBefore);
    _timings.Detail("shaders compiled", _renderer->Backend().ShaderCompileSeconds() - _compileBefore);
    std::printf("%s\n", nlohmann::ordered_json{{"startup", _timings.ToJson()}}.dump().c_str());
    std::fflush(stdout);
  }

  // The display paces when presenting waits for it; the loop's own clock paces otherwise. Returns
  // once the window closed on the desktop, at once in the browser (Close follows the last turn).
  void DrawUntilClosed() {
    _compileBefore = _renderer->Backend().ShaderCompileSeconds();
    _fillBefore = Texture::FillSeconds();
    FrameLoopDesc loopDesc;
    if (_window->Vsync() && _window->RefreshRate() > 0) loopDesc.rate = _window->RefreshRate();
    _loop = std::make_unique<FrameLoop>(_scene, *_window, _clock, [this] { DrawFrame(); }, loopDesc);
    // The interface follows the drawable size before each tick (resizes, high-DPI moves).
    _loop->SetBeforeTick([this] { _overlay->SyncScreen(*_window); });
    // Once, in the file at once: the app has settled and waits for the user (scripts and tests
    // that drive the process wait for this line).
    _loop->SetBeforeSleep([this] {
      if (std::exchange(_idleLogged, true)) return;
      Log::Info("Window idle");
      Log::Flush();
    });
    auto self = shared_from_this();
    RunMainLoop([self] { return self->_loop->RunOnce() && !(self->_options.frames > 0 && self->_frame >= self->_options.frames); },
                [self] {
                  if (self->_options.timings) PrintFrameFigures(*self->_loop);
                  self->_loop.reset();
                  self->Close();
                });
  }

  static void PrintFrameFigures(const FrameLoop& loop) {
    nlohmann::ordered_json j;
    j["frames"] = loop.FramesDrawn();
    j["sleeps"] = loop.Sleeps();
    double s = loop.ContinuousSeconds();
    j["moving_fps"] = s > 0.0 ? std::round(static_cast<double>(loop.ContinuousFrames()) / s * 10.0) / 10.0 : 0.0;
    j["peak_memory_mb"] = std::round(PeakMemoryMb() * 10.0) / 10.0;
    std::printf("%s\n", nlohmann::ordered_json{{"frames", j}}.dump().c_str());
    std::fflush(stdout);
  }

  void Close() {
    if (_window->Driver() != "offscreen" && _window->Driver() != "dummy") SaveWindowPlacement(_window->Placement());
    Log::Info(_stopHandoff->Asked() ? "Window closed (stop signal)" : "Window closed");
    _raiseRequests.reset();  // no request posted for a window about to go
    // Join their threads (each ends after the pass it is drawing).
    _shaderWarmUp.reset();
    _earlyWarmUp.reset();
    _app.sound->SetOutput(nullptr);  // the device closes before SDL's other parts
    _stopHandoff->Attach(nullptr);
    // The overlay's GL objects go while the window's context still exists.
    _window->SetEventHandler(nullptr);
    _overlay.reset();
    _scene.ProcessDestroyed();
    Log::Flush();
  }

  CommandContext& _ctx;
  const RunOptions _options;
  StartupTimings _timings;
  std::shared_ptr<StopHandoff> _stopHandoff = std::make_shared<StopHandoff>();
  std::unique_ptr<StopSignals> _stopSignals;
  WindowDesc _desc;
  /// What the scene's table was built with (its pips for the window's height in points).
  TableLookDesc _tableLook;
  // Destroyed in reverse: the interface and renderer before the window, the scene last.
  Scene _scene;
  AppScene _app;
  std::unique_ptr<Window> _window;
  std::unique_ptr<Renderer> _renderer;
  /// The first frame's shaders, compiled ahead: its first passes while the window opens, the rest
  /// once the frame is planned.
  std::unique_ptr<ShaderWarmUp> _earlyWarmUp;
  std::unique_ptr<ShaderWarmUp> _shaderWarmUp;
  GlBackendDesc _backendDesc;
  std::unique_ptr<UiOverlay> _overlay;
  std::unique_ptr<RaiseRequests> _raiseRequests;
  SteadyFrameClock _clock;
  std::unique_ptr<FrameLoop> _loop;
  bool _idleLogged = false;
  int _frame = 0;
  double _compileBefore = 0.0;
  double _fillBefore = 0.0;
};

}  // namespace

void RegisterRunCommand(CLI::App& app, CommandContext& ctx) {
  auto options = std::make_shared<RunOptions>();
  app.add_option("--window", options->window, "Window size WIDTHxHEIGHT in screen points (default: the size it had when last closed, else 540x960)");
  // Plain decimal, as --seed: CLI11 alone would read "0x10" as 16 and "010" as 8.
  app.add_option_function<std::string>(
         "--frames",
         [options](const std::string& text) {
           auto frames = ParseSeed(text);
           if (!frames || *frames > kMaxFrames)
             throw CLI::ValidationError("--frames", "must be a whole number from 0 to " + std::to_string(kMaxFrames) +
                                                        ", not " + Quoted(text));
           options->frames = static_cast<int>(*frames);
         },
         "Draw this many frames back to back, then close (0: run until closed)")
      ->type_name("INT");
  app.add_flag("--timings", options->timings,
               "Print where the start-up time went, and frame figures at exit, as JSON lines on stdout");
  app.callback([&app, &ctx, options] {
    if (app.get_subcommands().empty()) std::make_shared<AppRun>(ctx, *options)->Run();
  });
}

}  // namespace tumbo
