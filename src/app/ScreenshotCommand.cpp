// `tumbo screenshot OUT.png [--size WxH] [--dice N] [--roll] [--seed S]`: renders the table
// offscreen (EGL on Mesa's surfaceless platform: no display or X server needed) and writes a PNG.

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "look/DiceCustomizationController.h"
#include "look/PreviewDice.h"
#include "look/TableLook.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Image.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"

namespace tumbo {
namespace {

struct ScreenshotOptions {
  std::string out;
  std::string size = "540x960";
  int dice = 6;
  bool roll = false;
};

bool ParseSize(const std::string& text, int& w, int& h) {
  static const std::regex form(R"(^([0-9]{1,5})x([0-9]{1,5})$)");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  return w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void RunScreenshot(CommandContext& ctx, const ScreenshotOptions& o) {
  if (!ctx.Setup()) return;
  int w = 0, h = 0;
  if (!ParseSize(o.size, w, h)) {
    ctx.Fail("--size must be WIDTHxHEIGHT with each from 16 to 8192 pixels (got '" + o.size + "')", kExitUsage);
    return;
  }
  if (o.roll) {
    // Rolling needs the dice table of the app's scene, which this build does not assemble yet.
    ctx.Fail("--roll needs the dice table, which this build does not have yet", kExitUsage);
    return;
  }
  auto start = std::chrono::steady_clock::now();
  std::string error;
  auto context = OffscreenContext::Create(&error);
  if (!context) {
    ctx.Fail(error);
    return;
  }
  auto backend = MakeGlBackend({}, &error);
  if (!backend) {
    ctx.Fail(error);
    return;
  }
  Renderer renderer(std::move(backend));

  Scene scene;
  TableLook look = AddTableLook(scene);
  std::uint64_t seed = ctx.options.seed.value_or(1);
  AddPreviewDice(scene, o.dice, MixedEffectsDiceSet(), seed);
  scene.Tick(Scene::kFixedStep);

  auto renderStart = std::chrono::steady_clock::now();
  renderer.Render(scene, w, h);
  std::vector<std::uint8_t> pixels;
  int pw = 0, ph = 0;
  if (!renderer.ReadPixels(pixels, pw, ph)) {
    ctx.Fail("the renderer gave no picture");
    return;
  }
  double renderMs = MsSince(renderStart);
  if (!WritePng(o.out, pixels, pw, ph, &error)) {
    ctx.Fail(error);
    return;
  }
  std::printf("wrote %s (%dx%d, %d dice, %d draw calls, %s, first frame %.1f ms, total %.0f ms)\n", o.out.c_str(), pw,
              ph, o.dice, renderer.DrawCalls(), context->Kind().c_str(), renderMs, MsSince(start));
  (void)look;
}

}  // namespace

void RegisterScreenshotCommand(CLI::App& app, CommandContext& ctx) {
  auto options = std::make_shared<ScreenshotOptions>();
  CLI::App* cmd = app.add_subcommand("screenshot", "Render the table offscreen (no display needed) to a PNG file");
  cmd->add_option("OUT", options->out, "PNG file to write")->required();
  cmd->add_option("--size", options->size, "Picture size WIDTHxHEIGHT in pixels (default 540x960)");
  cmd->add_option("--dice", options->dice, "Number of dice, 1 to 6 (default 6)")->check(CLI::Range(1, 6));
  cmd->add_flag("--roll", options->roll, "Throw the dice and shoot once they have come to rest");
  cmd->callback([&ctx, options] { RunScreenshot(ctx, *options); });
}

}  // namespace tumbo
