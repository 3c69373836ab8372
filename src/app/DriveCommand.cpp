// `tumbo drive SCRIPT [--screen WxH]`: a scripted user on the real scene, headless. One command a
// line; blank lines and lines starting with '#' are skipped:
//
//   tap NAME                    press and release at the centre of NAME
//   hold NAME SECONDS           press on NAME, keep it down SECONDS, release
//   tap-at X Y                  press and release at canvas units from the bottom-left corner
//   wait SECONDS                let time pass (frames of 1/60 s)
//   until-roll-ended            let time pass until the dice have stopped (at most 60 s)
//   expect-text NAME TEXT       NAME's text is TEXT (the rest of the line; "quotes" are optional)
//   expect-active NAME true|false
//   expect-interactable NAME true|false
//   shot FILE.png               render the frame offscreen to a PNG
//   dump [NAME]                 print the interface tree (from "Canvas" or NAME) as JSON
//
// NAME is a scene object's name or the end of its path ("AddRule/AmountPicker/PlusButton"),
// looked for among active objects (the expectations also among inactive ones when no active
// object matches: a hidden score still has a text). The whole script is checked before it runs. A malformed line, or a name that matches
// no object or several, stops with exit code 2 naming the line; a failed expectation with 1.
// Each frame is 1/60 s; every press lasts one frame.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/Cli.h"
#include "engine/DiceController.h"
#include "look/DiceCustomizationController.h"
#include "look/PreviewDice.h"
#include "platform/host/Scene.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Image.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/gl/UiOverlay.h"
#include "screens/Interface.h"

namespace tumbo {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct DriveOptions {
  std::string script;
  std::string screen = "540x960";
};

struct Step {
  int line = 0;
  std::string command;
  std::vector<std::string> args;
  /// The text after the command's fixed arguments (expect-text's TEXT).
  std::string rest;
};

/// A problem with the script: the message and the exit code it ends with.
struct DriveError {
  std::string message;
  int code = kExitUsage;
};

std::string Trim(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::optional<float> Number(const std::string& text) {
  try {
    std::size_t used = 0;
    float v = std::stof(text, &used);
    if (used != text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Splits and checks every line before anything runs.
std::vector<Step> ParseScript(const std::string& name, std::istream& in, std::string& error) {
  std::vector<Step> steps;
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = name + ":" + std::to_string(lineNo) + ": " + why + " (in: " + Trim(raw) + ")";
    return std::vector<Step>{};
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Step s;
    s.line = lineNo;
    words >> s.command;
    auto want = [&](std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        std::string w;
        if (!(words >> w)) return false;
        s.args.push_back(w);
      }
      return true;
    };
    auto noMore = [&] {
      std::string extra;
      return !(words >> extra);
    };
    auto seconds = [&](const std::string& text) {
      auto v = Number(text);
      return v && *v >= 0.0f && *v <= 3600.0f;
    };
    auto flag = [](const std::string& text) { return text == "true" || text == "false"; };
    const std::string& c = s.command;
    if (c == "tap") {
      if (!want(1) || !noMore()) return fail("tap takes one NAME");
    } else if (c == "hold") {
      if (!want(2) || !noMore()) return fail("hold takes NAME SECONDS");
      if (!seconds(s.args[1])) return fail("hold: '" + s.args[1] + "' is not a number of seconds from 0 to 3600");
    } else if (c == "tap-at") {
      if (!want(2) || !noMore()) return fail("tap-at takes X Y (canvas units)");
      if (!Number(s.args[0]) || !Number(s.args[1])) return fail("tap-at: X and Y must be numbers");
    } else if (c == "wait") {
      if (!want(1) || !noMore()) return fail("wait takes SECONDS");
      if (!seconds(s.args[0])) return fail("wait: '" + s.args[0] + "' is not a number of seconds from 0 to 3600");
    } else if (c == "until-roll-ended") {
      if (!noMore()) return fail("until-roll-ended takes no arguments");
    } else if (c == "expect-text") {
      if (!want(1)) return fail("expect-text takes NAME TEXT");
      std::string rest;
      std::getline(words, rest);
      rest = Trim(rest);
      if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
      s.rest = rest;
    } else if (c == "expect-active" || c == "expect-interactable") {
      if (!want(2) || !noMore()) return fail(c + " takes NAME true|false");
      if (!flag(s.args[1])) return fail(c + ": '" + s.args[1] + "' must be true or false");
    } else if (c == "shot") {
      if (!want(1) || !noMore()) return fail("shot takes FILE.png");
      if (s.args[0].size() < 5 || s.args[0].substr(s.args[0].size() - 4) != ".png") return fail("shot: the file must end in .png");
    } else if (c == "dump") {
      std::string w;
      if (words >> w) s.args.push_back(w);
      if (!noMore()) return fail("dump takes at most one NAME");
    } else {
      return fail("unknown command '" + c + "'");
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

bool PathEndsWith(const std::string& path, const std::string& name) {
  if (path == name) return true;
  return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
         path[path.size() - name.size() - 1] == '/';
}

void Collect(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
  for (const auto& child : o.Children()) {
    if (child->IsDestroyPending()) continue;
    if (PathEndsWith(child->Path(), name)) out.push_back(child.get());
    Collect(*child, name, out);
  }
}

class Driver {
 public:
  Driver(CommandContext& ctx, const std::string& scriptName) : _ctx(ctx), _scriptName(scriptName) {}

  std::optional<DriveError> Start(int width, int height) {
    Screen::SetSize(width, height);
    _app = BuildAppScene(_scene);
    if (!_scene.Find("Canvas")) BuildInterface(_scene);
    if (_ctx.options.seed) _app.dice->SeedRandom(*_ctx.options.seed);
    // Until a dice set is handed over by its owner, the dice show one of every effect.
    if (_app.look.diceCustomization && !_app.look.diceCustomization->GetDiceSet())
      _app.look.diceCustomization->SetDiceSet(MixedEffectsDiceSet());
    Frame();
    return std::nullopt;
  }

  std::optional<DriveError> Run(const Step& s) {
    _step = &s;
    const std::string& c = s.command;
    if (c == "tap") {
      auto o = Resolve(s.args[0], false);
      if (!o.object) return o.error;
      auto p = CentrePixel(*o.object);
      if (!p) return Error(s.args[0] + " is not an interface element");
      Press(*p, 0.0f);
    } else if (c == "hold") {
      auto o = Resolve(s.args[0], false);
      if (!o.object) return o.error;
      auto p = CentrePixel(*o.object);
      if (!p) return Error(s.args[0] + " is not an interface element");
      Press(*p, *Number(s.args[1]));
    } else if (c == "tap-at") {
      glm::vec2 canvasPoint{*Number(s.args[0]), *Number(s.args[1])};
      Canvas& canvas = _scene.RequireComponent<Canvas>("Canvas");
      Press(canvas.CanvasToScreen(canvasPoint), 0.0f);
    } else if (c == "wait") {
      Wait(*Number(s.args[0]));
    } else if (c == "until-roll-ended") {
      int frames = 0;
      while (_app.dice->IsRolling()) {
        if (++frames > 60 * 60) return Error("the roll did not end within 60 seconds", kExitFailed);
        Frame();
      }
    } else if (c == "expect-text") {
      auto o = Resolve(s.args[0], true);
      if (!o.object) return o.error;
      auto* text = o.object->GetComponent<Text>();
      if (!text) return Error(s.args[0] + " has no text");
      if (text->text != s.rest)
        return Error("expected the text of " + s.args[0] + " to be \"" + s.rest + "\", it is \"" + text->text + "\"",
                     kExitFailed);
    } else if (c == "expect-active") {
      auto o = Resolve(s.args[0], true);
      if (!o.object) return o.error;
      bool want = s.args[1] == "true";
      bool is = o.object->ActiveInHierarchy();
      if (want != is)
        return Error("expected " + s.args[0] + " to be " + (want ? "active" : "inactive") + ", it is " +
                         (is ? "active" : "inactive"),
                     kExitFailed);
    } else if (c == "expect-interactable") {
      auto o = Resolve(s.args[0], true);
      if (!o.object) return o.error;
      auto* control = o.object->GetComponent<Selectable>();
      if (!control) return Error(s.args[0] + " is not a control (no button, toggle or long-press control)");
      bool want = s.args[1] == "true";
      if (control->IsInteractable() != want)
        return Error("expected " + s.args[0] + " to be " + (want ? "interactable" : "not interactable") + ", it is " +
                         (control->IsInteractable() ? "interactable" : "not interactable"),
                     kExitFailed);
    } else if (c == "shot") {
      return Shot(s.args[0]);
    } else if (c == "dump") {
      SceneObject* root = nullptr;
      if (s.args.empty()) {
        root = _scene.Find("Canvas");
      } else {
        auto o = Resolve(s.args[0], true);
        if (!o.object) return o.error;
        root = o.object;
      }
      UiSystem::Of(_scene).UpdateLayout();
      std::printf("%s\n", Dump(*root).dump(2).c_str());
    }
    return std::nullopt;
  }

  void Finish() { _scene.ProcessDestroyed(); }

 private:
  struct Resolved {
    SceneObject* object = nullptr;
    DriveError error;
  };

  DriveError Error(const std::string& message, int code = kExitUsage) const {
    return {_scriptName + ":" + std::to_string(_step->line) + ": " + message, code};
  }

  Resolved Resolve(const std::string& name, bool allowInactive) {
    std::vector<SceneObject*> all;
    Collect(_scene.Root(), name, all);
    std::vector<SceneObject*> active;
    for (SceneObject* o : all)
      if (o->ActiveInHierarchy()) active.push_back(o);
    std::vector<SceneObject*>& pool = !active.empty() || !allowInactive ? active : all;
    if (pool.size() == 1) return {pool.front(), {}};
    if (pool.empty()) {
      if (!all.empty()) return {nullptr, Error("no active object named '" + name + "' (" + all.front()->Path() + " is inactive)")};
      return {nullptr, Error("no object named '" + name + "'")};
    }
    std::string paths;
    for (std::size_t i = 0; i < pool.size() && i < 4; ++i) paths += (i ? ", " : "") + pool[i]->Path();
    return {nullptr, Error("'" + name + "' is ambiguous: " + std::to_string(pool.size()) + " objects match (" + paths +
                           "); use more of the path")};
  }

  std::optional<glm::vec2> CentrePixel(SceneObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    if (!canvas) return std::nullopt;
    UiSystem::Of(_scene).UpdateLayout();
    return canvas->CanvasToScreen(rt->CanvasBounds().Center());
  }

  void Frame() { _scene.Tick(kFrame); }

  void Wait(float seconds) {
    int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-3f));
    for (int i = 0; i < frames; ++i) Frame();
  }

  // Down for one frame (the frame that delivers it), then `holdSeconds` more, then up.
  void Press(glm::vec2 pixel, float holdSeconds) {
    UiSystem& ui = UiSystem::Of(_scene);
    ui.PointerMove(UiSystem::kMousePointer, pixel);
    ui.PointerDown(UiSystem::kMousePointer, pixel);
    Frame();
    Wait(holdSeconds);
    ui.PointerUp(UiSystem::kMousePointer, pixel);
    Frame();
  }

  nlohmann::ordered_json Dump(SceneObject& o) {
    nlohmann::ordered_json j;
    j["name"] = o.Name();
    j["active"] = o.ActiveInHierarchy();
    if (auto* text = o.GetComponent<Text>()) j["text"] = text->text;
    if (auto* control = o.GetComponent<Selectable>()) j["interactable"] = control->IsInteractable();
    if (auto* rt = o.GetComponent<RectTransform>()) {
      UiRect r = rt->CanvasBounds();
      auto round = [](float v) { return std::round(v * 100.0f) / 100.0f; };
      j["rect"] = {round(r.x), round(r.y), round(r.width), round(r.height)};
    }
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const auto& child : o.Children())
      if (!child->IsDestroyPending()) children.push_back(Dump(*child));
    j["children"] = children;
    return j;
  }

  std::optional<DriveError> Shot(const std::string& file) {
    std::string error;
    if (!_context) {
      _context = OffscreenContext::Create(&error);
      if (!_context) return Error("shot needs an offscreen GL context: " + error, kExitFailed);
      auto backend = MakeGlBackend({}, &error);
      if (!backend) return Error("shot: " + error, kExitFailed);
      _renderer = std::make_unique<Renderer>(std::move(backend));
      _overlay = UiOverlay::Create(_scene, *_renderer, &error);
      if (!_overlay) return Error("shot: " + error, kExitFailed);
    }
    _renderer->Render(_scene, Screen::Width(), Screen::Height());
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (!_renderer->ReadPixels(pixels, w, h)) return Error("shot: the renderer gave no picture", kExitFailed);
    if (!WritePng(file, pixels, w, h, &error)) return Error("shot: " + error, kExitFailed);
    std::printf("wrote %s (%dx%d)\n", file.c_str(), w, h);
    return std::nullopt;
  }

  CommandContext& _ctx;
  std::string _scriptName;
  const Step* _step = nullptr;
  Scene _scene;
  AppScene _app;
  // Destroyed in reverse: the overlay and renderer before the context.
  std::unique_ptr<OffscreenContext> _context;
  std::unique_ptr<Renderer> _renderer;
  std::unique_ptr<UiOverlay> _overlay;
};

void RunDrive(CommandContext& ctx, const DriveOptions& o) {
  if (!ctx.Setup()) return;
  int screenWidth = 0, screenHeight = 0;
  if (!ParseSizeOption(ctx, "--screen", o.screen, 64, 8192, "pixels", screenWidth, screenHeight)) return;
  std::ifstream in(o.script);
  if (!in) {
    ctx.Fail("cannot read the script '" + o.script + "'", kExitUsage);
    return;
  }
  std::string error;
  std::vector<Step> steps = ParseScript(o.script, in, error);
  if (!error.empty()) {
    ctx.Fail(error, kExitUsage);
    return;
  }
  Driver driver(ctx, o.script);
  driver.Start(screenWidth, screenHeight);
  for (const Step& s : steps) {
    if (auto problem = driver.Run(s)) {
      ctx.Fail(problem->message, problem->code);
      driver.Finish();
      return;
    }
  }
  driver.Finish();
}

}  // namespace

void RegisterDriveCommand(CLI::App& app, CommandContext& ctx) {
  auto options = std::make_shared<DriveOptions>();
  CLI::App* cmd = app.add_subcommand("drive", "Run a script of taps, holds, waits and expectations on the real scene (headless)");
  cmd->add_option("SCRIPT", options->script, "The script file (one command a line)")->required();
  cmd->add_option("--screen", options->screen, "Screen size WIDTHxHEIGHT in pixels (default 540x960)");
  cmd->callback([&ctx, options] { RunDrive(ctx, *options); });
}

}  // namespace tumbo
