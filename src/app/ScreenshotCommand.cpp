// `tumbo screenshot OUT.png [--size WxH] [--dice N] [--roll] [--seed S] [--no-ui] [--json]`: builds
// the app's scene (with its interface unless --no-ui), optionally throws the dice and waits until the roll has ended, renders offscreen (EGL on
// Mesa's surfaceless platform: no display or X server needed) and writes a PNG. It only reads
// the data directory, so it runs beside the app.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <cmath>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/Cli.h"
#include "app/OffscreenShot.h"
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
#include "platform/log/Log.h"
#include "services/ConsentController.h"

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

// One picture, step by step: the scene as the options set it up, the roll, the shot, the report.
class ScreenshotRun {
 public:
  ScreenshotRun(CommandContext& ctx, const ScreenshotOptions& options) : _ctx(ctx), _o(options) {}

  void Run() {
    // A picture is not a use of the app: no consent region check either (nothing goes out to the network).
    ConsentController::StopRegionCheck();
    // A picture changes nothing the user stored: no lock, no saves, the built-in sets when none are stored.
    if (!_ctx.Setup(DataAccess::ReadOnly)) return;
    if (!ParseSizeOption(_ctx, "--size", _o.size, 16, 8192, "pixels", _width, _height)) return;
    const auto start = std::chrono::steady_clock::now();
    BuildScene();
    auto shot = OffscreenShot::Create(_scene, !_o.noUi);
    if (!shot) return _ctx.Fail(shot.Error());
    if (!SetUpTable() || !ChooseFloor() || !TakeDiceOutOfPlay() || !RollUntilEnded()) return;
    // A few frames more: every twin follows its die and the first-active steps have run.
    for (int i = 0; i < 3; ++i) _scene.Tick(Scene::kFixedStep);
    auto picture = (*shot)->Write(_o.out, _width, _height);
    if (!picture) return _ctx.Fail(picture.Error());
    Report(**shot, *picture, MsSince(start));
  }

 private:
  void BuildScene() {
    // A picture is not a use of the app: no statistics or analytics from its roll.
    Prefs::Install(MakeMemoryPrefs());
    Analytics::Install(std::make_unique<DiscardingAnalytics>());
    // The interface lays itself out for the picture's size from its first frame on.
    Screen::SetSize(_width, _height);
    AppSceneOptions sceneOptions;
    sceneOptions.ui = !_o.noUi;
    sceneOptions.tableLook.pictureHeight = _height;
    sceneOptions.interface.prompts = false;  // no greeting over the picture
    _app = BuildAppScene(_scene, sceneOptions);
  }

  bool SetUpTable() {
    DiceController& table = *_app.dice;
    if (_ctx.options.seed) table.SeedRandom(*_ctx.options.seed);
    Camera::Main(_scene)->SetPixelSize(_width, _height);
    FitRollingAreaToView(_scene);  // until the interface's screen fitting is in the scene
    _scene.Tick(Scene::kFixedStep);
    table.SetAmountOfDice(_o.dice);
    return true;
  }

  bool ChooseFloor() {
    if (_o.floor.empty()) return true;
    const FloorSetting* floor = FindFloor(_o.floor);
    if (!floor) {
      std::string names;
      for (const FloorSetting& f : FloorSettings()) names += (names.empty() ? "" : ", ") + f.material->Name();
      _ctx.Fail("unknown floor '" + _o.floor + "'; the floors are: " + names, kExitUsage);
      return false;
    }
    if (_app.look.floor) _app.look.floor->SetMaterial(floor->material);
    return true;
  }

  // Indices name the dice as numbered before any is taken out.
  bool TakeDiceOutOfPlay() {
    DiceController& table = *_app.dice;
    const auto inPlay = table.ActiveDice();
    std::vector<bool> taken(inPlay.size(), false);
    for (int index : _o.outOfPlay) {
      if (index < 0 || index >= static_cast<int>(inPlay.size())) {
        _ctx.Fail("--out-of-play " + std::to_string(index) + " is not a die in play (0 to " +
                      std::to_string(inPlay.size() - 1) + ")",
                  kExitUsage);
        return false;
      }
      if (taken[static_cast<std::size_t>(index)]) {
        _ctx.Fail("--out-of-play " + std::to_string(index) + " is given twice", kExitUsage);
        return false;
      }
      taken[static_cast<std::size_t>(index)] = true;
    }
    for (std::size_t i = 0; i < inPlay.size(); ++i)
      if (taken[i]) table.ToggleDisableDie(*inPlay[i]);
    return true;
  }

  bool RollUntilEnded() {
    if (!_o.roll) return true;
    DiceController& table = *_app.dice;
    bool ended = false;
    ListenerId id = table.AddOnRollEnded([&] { ended = true; });
    table.Roll(nullptr);
    for (; !ended && _frames < 4 * DiceController::kMaxPreSimulationSteps; ++_frames) _scene.Tick(Scene::kFixedStep);
    table.RemoveOnRollEnded(id);
    if (!ended) _ctx.Fail("the roll did not end");
    return ended;
  }

  void Report(const OffscreenShot& shot, const OffscreenShot::Picture& picture, double totalMs) {
    DiceController& table = *_app.dice;
    if (_o.json) {
      nlohmann::json j = {{"out", _o.out},
                          {"width", picture.width},
                          {"height", picture.height},
                          {"dice", DiceOnScreen(_scene, table, picture.height)},
                          {"score", table.GetScore()},
                          {"rolled", _o.roll},
                          {"frames", _frames},
                          {"dice_set", _app.diceSets ? _app.diceSets->IndexOf(_app.diceSets->GetActiveDiceSet()) + 1 : 0},
                          {"draw_calls", shot.DrawCalls()},
                          {"context", shot.ContextKind()},
                          {"first_frame_ms", picture.renderMs}};
      std::printf("%s\n", j.dump().c_str());
    } else {
      std::printf("wrote %s (%dx%d, %d dice%s, %d draw calls, %s, first frame %.1f ms, total %.0f ms)\n",
                  _o.out.c_str(), picture.width, picture.height, _o.dice, _o.roll ? " rolled" : "", shot.DrawCalls(),
                  shot.ContextKind().c_str(), picture.renderMs, totalMs);
    }
  }

  CommandContext& _ctx;
  const ScreenshotOptions& _o;
  int _width = 0;
  int _height = 0;
  int _frames = 0;
  Scene _scene;
  AppScene _app;
};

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
  cmd->callback([&ctx, options] { ScreenshotRun(ctx, *options).Run(); });
}

}  // namespace tumbo
