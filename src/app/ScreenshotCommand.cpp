// `tumbo screenshot OUT.png [--size WxH] [--dice N] [--roll] [--seed S] [--no-ui] [--json]`: builds
// the app's scene (with its interface unless --no-ui), optionally throws the dice and waits until the roll has ended, renders offscreen (EGL on
// Mesa's surfaceless platform: no display or X server needed) and writes a PNG.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <cmath>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/Cli.h"
#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "engine/RollingArea.h"
#include "look/DiceCustomizationController.h"
#include "look/DiceSetController.h"
#include "look/Floors.h"
#include "look/TableLook.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Screen.h"
#include "platform/ui/gl/UiOverlay.h"
#include "platform/log/Log.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Image.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/settings/Settings.h"

namespace tumbo {
namespace {

struct ScreenshotOptions {
  std::string out;
  std::string size = "540x960";
  int dice = 6;
  bool roll = false;
  bool json = false;
  bool noUi = false;
  std::string floor;
  std::vector<int> outOfPlay;
};

class DiscardingAnalytics final : public AnalyticsClient {
 public:
  void LogEvent(AnalyticsEvent) override {}
};

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

/// Where each die in play shows in the picture (pixels from the top-left corner) and how large.
nlohmann::json DiceOnScreen(Scene& scene, DiceController& table, int height) {
  nlohmann::json out = nlohmann::json::array();
  Camera* camera = Camera::Main(scene);
  if (!camera) return out;
  glm::vec3 right = camera->transform().TransformDirection({1, 0, 0});
  for (PhysicsDie* die : table.Dice()) {
    if (!die || !die->visual || !die->visual->Object().ActiveInHierarchy()) continue;
    glm::vec3 centre = die->visual->transform().Position();
    glm::vec3 p = camera->WorldToScreenPoint(centre);
    glm::vec3 edge = camera->WorldToScreenPoint(centre + right * 0.5f);
    out.push_back({{"x", std::lround(p.x)},
                   {"y", std::lround(static_cast<float>(height) - p.y)},
                   {"radius", std::lround(std::abs(edge.x - p.x))},
                   {"world", {centre.x, centre.y, centre.z}},
                   {"disabled", die->IsDisabled()}});
  }
  return out;
}

void RunScreenshot(CommandContext& ctx, const ScreenshotOptions& o) {
  if (!ctx.Setup()) return;
  int w = 0, h = 0;
  if (!ParseSizeOption(ctx, "--size", o.size, 16, 8192, "pixels", w, h)) return;
  auto start = std::chrono::steady_clock::now();
  auto context = OffscreenContext::Create();
  if (!context) {
    ctx.Fail(context.Error());
    return;
  }
  auto backend = MakeGlBackend({.samples = Settings::Current().msaa});
  if (!backend) {
    ctx.Fail(backend.Error());
    return;
  }
  Renderer renderer(std::move(*backend));

  // A picture is not a use of the app: no statistics or analytics from its roll.
  Prefs::Install(MakeMemoryPrefs());
  Analytics::Install(std::make_unique<DiscardingAnalytics>());
  Scene scene;
  // The interface lays itself out for the picture's size from its first frame on.
  Screen::SetSize(w, h);
  AppSceneOptions sceneOptions;
  sceneOptions.ui = !o.noUi;
  sceneOptions.tableLook.pictureHeight = h;
  sceneOptions.interface.prompts = false;  // no greeting over the picture
  AppScene app = BuildAppScene(scene, sceneOptions);
  std::unique_ptr<UiOverlay> overlay;
  if (!o.noUi) {
    auto made = UiOverlay::Create(scene, renderer);
    if (!made) {
      ctx.Fail(made.Error());
      return;
    }
    overlay = std::move(*made);
  }
  DiceController& table = *app.dice;
  if (ctx.options.seed) table.SeedRandom(*ctx.options.seed);
  Camera::Main(scene)->SetPixelSize(w, h);
  FitRollingAreaToView(scene);  // until the interface's screen fitting is in the scene
  scene.Tick(Scene::kFixedStep);
  table.SetAmountOfDice(o.dice);
  if (!o.floor.empty()) {
    const FloorSetting* floor = FindFloor(o.floor);
    if (!floor) {
      std::string names;
      for (const FloorSetting& f : FloorSettings()) names += (names.empty() ? "" : ", ") + f.material->Name();
      ctx.Fail("unknown floor '" + o.floor + "'; the floors are: " + names, kExitUsage);
      return;
    }
    if (app.look.floor) app.look.floor->SetMaterial(floor->material);
  }
  {
    // Indices name the dice as numbered before any is taken out.
    const auto inPlay = table.ActiveDice();
    std::vector<bool> taken(inPlay.size(), false);
    for (int index : o.outOfPlay) {
      if (index < 0 || index >= static_cast<int>(inPlay.size())) {
        ctx.Fail("--out-of-play " + std::to_string(index) + " is not a die in play (0 to " +
                     std::to_string(inPlay.size() - 1) + ")",
                 kExitUsage);
        return;
      }
      if (taken[static_cast<std::size_t>(index)]) {
        ctx.Fail("--out-of-play " + std::to_string(index) + " is given twice", kExitUsage);
        return;
      }
      taken[static_cast<std::size_t>(index)] = true;
    }
    for (std::size_t i = 0; i < inPlay.size(); ++i)
      if (taken[i]) table.ToggleDisableDie(*inPlay[i]);
  }
  int frames = 0;
  if (o.roll) {
    bool ended = false;
    ListenerId id = table.AddOnRollEnded([&] { ended = true; });
    table.Roll(nullptr);
    for (; !ended && frames < 4 * DiceController::kMaxPreSimulationSteps; ++frames) scene.Tick(Scene::kFixedStep);
    table.RemoveOnRollEnded(id);
    if (!ended) {
      ctx.Fail("the roll did not end");
      return;
    }
  }
  // A few frames more: every twin follows its die and the first-active steps have run.
  for (int i = 0; i < 3; ++i) scene.Tick(Scene::kFixedStep);

  auto renderStart = std::chrono::steady_clock::now();
  renderer.Render(scene, w, h);
  std::vector<std::uint8_t> pixels;
  int pw = 0, ph = 0;
  if (!renderer.ReadPixels(pixels, pw, ph)) {
    ctx.Fail("the renderer gave no picture");
    return;
  }
  double renderMs = MsSince(renderStart);
  if (Status written = WritePng(o.out, pixels, pw, ph); !written) {
    ctx.Fail(written.Error());
    return;
  }
  if (o.json) {
    nlohmann::json j = {{"out", o.out},
                        {"width", pw},
                        {"height", ph},
                        {"dice", DiceOnScreen(scene, table, ph)},
                        {"score", table.GetScore()},
                        {"rolled", o.roll},
                        {"frames", frames},
                        {"dice_set", app.diceSets ? app.diceSets->IndexOf(app.diceSets->GetActiveDiceSet()) + 1 : 0},
                        {"draw_calls", renderer.DrawCalls()},
                        {"context", (*context)->Kind()},
                        {"first_frame_ms", renderMs}};
    std::printf("%s\n", j.dump().c_str());
  } else {
    std::printf("wrote %s (%dx%d, %d dice%s, %d draw calls, %s, first frame %.1f ms, total %.0f ms)\n",
                o.out.c_str(), pw, ph, o.dice, o.roll ? " rolled" : "", renderer.DrawCalls(), (*context)->Kind().c_str(),
                renderMs, MsSince(start));
  }
}

}  // namespace

void RegisterScreenshotCommand(CLI::App& app, CommandContext& ctx) {
  auto options = std::make_shared<ScreenshotOptions>();
  CLI::App* cmd = app.add_subcommand("screenshot", "Render the table offscreen (no display needed) to a PNG file");
  cmd->add_option("OUT", options->out, "PNG file to write")->required();
  cmd->add_option("--size", options->size, "Picture size WIDTHxHEIGHT in pixels (default 540x960)");
  cmd->add_option("--dice", options->dice, "Number of dice, 1 to 6 (default 6)")->check(CLI::Range(1, 6));
  cmd->add_flag("--roll", options->roll, "Throw the dice and shoot once they have come to rest");
  cmd->add_option("--floor", options->floor, "Floor to show, by its material name (default: the scene's, WoodHard)");
  cmd->add_option("--out-of-play", options->outOfPlay, "Take these dice out of play first (0-based, numbered before any is taken out)");
  cmd->add_flag("--no-ui", options->noUi, "The 3-D table alone, without the interface on top");
  cmd->add_flag("--json", options->json, "Print one JSON line: picture size, dice on screen, score, timings");
  cmd->callback([&ctx, options] { RunScreenshot(ctx, *options); });
}

}  // namespace tumbo
