// The default command: the app in its window. Frame loop: events, Scene::Tick, render, present;
// closing the window ends the loop, and the log and preferences are flushed on the way out.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app/AppScene.h"
#include "app/Cli.h"
#include "engine/DiceController.h"
#include "look/DiceCustomizationController.h"
#include "look/TableLook.h"
#include "platform/render/Camera.h"
#include "platform/ui/Screen.h"
#include "platform/ui/gl/UiOverlay.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace tumbo {
namespace {

struct RunOptions {
  std::string window = "540x960";
  /// Frames to run before closing by itself (0 = until the window is closed); for smoke tests.
  int frames = 0;
};

void RunApp(CommandContext& ctx, const RunOptions& o) {
  if (!ctx.Setup()) return;
  std::string error;
  WindowDesc desc;
  if (!ParseSizeOption(ctx, "--window", o.window, 160, 8192, "screen points", desc.width, desc.height)) return;
  auto window = Window::Create(desc, &error);
  if (!window) {
    ctx.Fail(error + " (set SDL_VIDEODRIVER=offscreen to run without a display)");
    return;
  }
  auto backend = MakeGlBackend({}, &error);
  if (!backend) {
    ctx.Fail(error);
    return;
  }
  Renderer renderer(std::move(backend));

  Scene scene;
  {
    // The interface and the screen fitting lay out for the real drawable from the first frame.
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    if (w > 0 && h > 0) Screen::SetSize(w, h);
  }
  BuildAppScene(scene);
  if (Camera* camera = Camera::Main(scene)) camera->SetPixelSize(Screen::Width(), Screen::Height());
  FitRollingAreaToView(scene);  // only while the scene has no screen fitting of its own
  auto overlay = UiOverlay::Create(scene, renderer, &error);
  if (!overlay) {
    ctx.Fail(error);
    return;
  }
  window->SetEventHandler([&](const SDL_Event& e) { overlay->HandleEvent(e, *window); });
  Log::Info("Window open");

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int frame = 0;
  while (window->PumpEvents()) {
    auto now = Clock::now();
    // A long stall (window dragged, debugger) counts as one short frame, not a jump.
    float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;
    overlay->SyncScreen(*window);
    scene.Tick(dt);
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    if (w > 0 && h > 0) {
      renderer.Render(scene, w, h);
      renderer.BlitToWindow(w, h);
    }
    window->Present();
    if (o.frames > 0 && ++frame >= o.frames) break;
  }
  Log::Info("Window closed");
  // The overlay's GL objects go while the window's context still exists.
  window->SetEventHandler(nullptr);
  overlay.reset();
  scene.ProcessDestroyed();
  Log::Flush();
}

}  // namespace

void RegisterRunCommand(CLI::App& app, CommandContext& ctx) {
  auto options = std::make_shared<RunOptions>();
  app.add_option("--window", options->window, "Window size WIDTHxHEIGHT in screen points (default 540x960)");
  app.add_option("--frames", options->frames, "Close after this many frames (0: run until closed)")
      ->check(CLI::Range(0, 100000000));
  app.callback([&app, &ctx, options] {
    if (app.get_subcommands().empty()) RunApp(ctx, *options);
  });
}

}  // namespace tumbo
