// `tumbo drive SCRIPT [--screen WxH]`: a scripted user on the real scene, headless. One command a
// line; blank lines and lines starting with '#' are skipped:
//
//   tap NAME                    press and release at the centre of NAME
//   scroll-to NAME              scroll the views that hold NAME until it shows
//   hold NAME SECONDS           press on NAME, keep it down SECONDS, release
//   tap-at X Y                  press and release at canvas units from the bottom-left corner
//   hold-at X Y SECONDS         press at canvas units, keep it down SECONDS, release
//   drag FROM TO SECONDS        press at FROM, move to TO over SECONDS, release; FROM and TO are
//                               NAMEs or canvas points written X,Y
//   tap-die N                   press and release where die N (0 to 5, in creation order) lies
//                               on screen, through whatever interface covers it
//   hold-die N SECONDS          the same, held SECONDS
//   expect-dice N               N dice are in play
//   open-popup NAME             opens the popup NAME ("NoConnectionPopup") as its owner would
//   wait SECONDS                let time pass (frames of 1/60 s)
//   until-roll-ended            let time pass until the dice have stopped (at most 60 s)
//   expect-text NAME TEXT       NAME's text is TEXT (the rest of the line; "quotes" are optional)
//   expect-active NAME true|false
//   expect-interactable NAME true|false
//   shot FILE.png               render the frame offscreen to a PNG
//   dump [NAME]                 print the interface tree (from "Canvas" or NAME) as JSON
//
// NAME is a scene object's name or the end of its path ("AddRule/AmountPicker/PlusButton"),
// looked for among active objects (the expectations and dump also among inactive ones when no
// active object matches: a hidden score still has a text). Every line's syntax and ranges are
// checked before anything runs; names, points and dice when their step comes.
// A malformed line, a point outside the canvas, or a name that matches no object or several,
// stops with exit code 2 naming the line; a failed expectation with 1. Addresses the app would
// open (links, mail) are printed as "opened URL" instead of starting a browser. Each frame is 1/60 s;
// every press lasts one frame. The language in full: docs/drive.md.

#include <cmath>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppAudio.h"
#include "app/AppScene.h"
#include "app/Cli.h"
#include "app/OffscreenShot.h"
#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "platform/render/Camera.h"
#include "look/DiceCustomizationController.h"
#include "platform/host/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/services/UrlOpener.h"
#include "platform/settings/Settings.h"
#include "platform/ui/WidgetDriver.h"
#include "shell/Popup.h"

namespace tumbo {
namespace {

struct DriveOptions {
  std::string script;
  std::string screen = "540x960";
  bool prompts = false;
  /// Frames as the app's window makes them (see WidgetDriver::UseRealPacing).
  bool paced = false;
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

std::optional<int> WholeNumber(const std::string& text, int low, int high) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || v < low || v > high) return std::nullopt;
  return v;
}

constexpr const char* kKeyNames = "Space, Return, Plus, Minus, Escape, M, Tab, ShiftTab, Left, Right, Up, Down";

// A key by the name the scripts use.
std::optional<Key> KeyNamed(const std::string& name) {
  static const std::pair<const char*, Key> kKeys[] = {
      {"Space", Key::Space}, {"Return", Key::Return}, {"Plus", Key::Plus},   {"Minus", Key::Minus},
      {"Escape", Key::Escape}, {"M", Key::M},           {"Tab", Key::Tab},     {"ShiftTab", Key::ShiftTab},
      {"Left", Key::Left},   {"Right", Key::Right},     {"Up", Key::Up},       {"Down", Key::Down}};
  for (const auto& [keyName, key] : kKeys)
    if (name == keyName) return key;
  return std::nullopt;
}

// "X,Y" in canvas units.
std::optional<glm::vec2> CanvasPoint(const std::string& text) {
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto x = Number(text.substr(0, comma)), y = Number(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return glm::vec2{*x, *y};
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
    } else if (c == "scroll-to") {
      if (!want(1) || !noMore()) return fail("scroll-to takes one NAME");
    } else if (c == "hold") {
      if (!want(2) || !noMore()) return fail("hold takes NAME SECONDS");
      if (!seconds(s.args[1])) return fail("hold: '" + s.args[1] + "' is not a number of seconds from 0 to 3600");
    } else if (c == "tap-at") {
      if (!want(2) || !noMore()) return fail("tap-at takes X Y (canvas units)");
      if (!Number(s.args[0]) || !Number(s.args[1])) return fail("tap-at: X and Y must be numbers");
    } else if (c == "hold-at") {
      if (!want(3) || !noMore()) return fail("hold-at takes X Y SECONDS");
      if (!Number(s.args[0]) || !Number(s.args[1])) return fail("hold-at: X and Y must be numbers");
      if (!seconds(s.args[2])) return fail("hold-at: '" + s.args[2] + "' is not a number of seconds from 0 to 3600");
    } else if (c == "drag") {
      if (!want(3) || !noMore()) return fail("drag takes FROM TO SECONDS (names or X,Y canvas points)");
      for (int i : {0, 1})
        if (s.args[i].find(',') != std::string::npos && !CanvasPoint(s.args[i]))
          return fail("drag: '" + s.args[i] + "' is not a point X,Y");
      if (!seconds(s.args[2])) return fail("drag: '" + s.args[2] + "' is not a number of seconds from 0 to 3600");
    } else if (c == "tap-die" || c == "hold-die" || c == "expect-dice") {
      const bool hold = c == "hold-die";
      if (!want(hold ? 2 : 1) || !noMore()) return fail(c + (hold ? " takes N SECONDS" : " takes N"));
      const int low = 0, high = c == "expect-dice" ? 6 : 5;
      if (!WholeNumber(s.args[0], low, high))
        return fail(c + ": '" + s.args[0] + "' is not a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high));
      if (hold && !seconds(s.args[1])) return fail(c + ": '" + s.args[1] + "' is not a number of seconds from 0 to 3600");
    } else if (c == "open-popup") {
      if (!want(1) || !noMore()) return fail("open-popup takes NAME");
    } else if (c == "expect-absent") {
      if (!want(1) || !noMore()) return fail("expect-absent takes one NAME");
    } else if (c == "key") {
      if (!want(1) || !noMore()) return fail(std::string("key takes one of ") + kKeyNames);
      if (!KeyNamed(s.args[0])) return fail("key: '" + s.args[0] + "' is not one of " + kKeyNames);
    } else if (c == "expect-focus") {
      if (!want(1) || !noMore()) return fail("expect-focus takes NAME or none");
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

class PrintingUrlOpener final : public UrlOpener {
 public:
  Status Open(const std::string& url) override {
    std::printf("opened %s\n", url.c_str());
    return {};
  }
};

class Driver {
 public:
  Driver(CommandContext& ctx, const std::string& scriptName) : _ctx(ctx), _scriptName(scriptName), _driver(_scene) {}

  void Start(int width, int height, bool prompts, bool paced) {
    // A scripted user opens no browser or mail app: the addresses are told instead.
    Urls::Install(std::make_unique<PrintingUrlOpener>());
    Screen::SetSize(width, height);
    AppSceneOptions options;
    options.interface.prompts = prompts;
    _app = BuildAppScene(_scene, options);
    if (_ctx.options.seed) _app.dice->SeedRandom(*_ctx.options.seed);
    StartAudio(*_app.sound, "dummy");
    _driver.Frame();
    _driver.UseRealPacing(paced);
  }

  std::optional<DriveError> Run(const Step& s) {
    _step = &s;
    const std::string& c = s.command;
    if (c == "tap") {
      if (auto done = _driver.Tap(s.args[0]); !done) return Error(done.Error());
    } else if (c == "scroll-to") {
      if (auto done = _driver.ScrollTo(s.args[0]); !done) return Error(done.Error());
    } else if (c == "hold") {
      if (auto done = _driver.Hold(s.args[0], *Number(s.args[1])); !done) return Error(done.Error());
    } else if (c == "tap-at" || c == "hold-at") {
      auto pixel = PixelAt({*Number(s.args[0]), *Number(s.args[1])});
      if (!pixel) return Error(pixel.Error());
      _driver.HoldAt(*pixel, c == "hold-at" ? *Number(s.args[2]) : 0.0f);
    } else if (c == "drag") {
      auto from = Point(s.args[0]);
      if (!from) return Error(from.Error());
      auto to = Point(s.args[1]);
      if (!to) return Error(to.Error());
      _driver.DragAt(*from, *to, *Number(s.args[2]));
    } else if (c == "tap-die" || c == "hold-die") {
      auto pixel = DiePixel(*WholeNumber(s.args[0], 0, 5));
      if (!pixel) return Error(pixel.Error());
      _driver.HoldAt(*pixel, c == "hold-die" ? *Number(s.args[1]) : 0.0f);
    } else if (c == "open-popup") {
      auto found = _driver.Find(s.args[0], true);
      if (!found) return Error(found.Error());
      auto* popup = (*found)->GetComponent<Popup>();
      if (!popup) return Error(s.args[0] + " is not a popup");
      popup->Initialize();
      popup->Open();
    } else if (c == "expect-absent") {
      auto found = _driver.Find(s.args[0], true);
      if (found) return Error("expected no object named '" + s.args[0] + "', found " + (*found)->Path(), kExitFailed);
      if (found.Error().find("ambiguous") != std::string::npos) return Error(found.Error(), kExitFailed);
    } else if (c == "key") {
      _driver.PressKey(*KeyNamed(s.args[0]));
    } else if (c == "expect-focus") {
      SceneObject* focused = UiSystem::Of(_scene).Focused();
      std::string is = focused ? "it is on " + focused->Path() : "nothing has it";
      if (s.args[0] == "none") {
        if (focused) return Error("expected no focus, " + is, kExitFailed);
      } else {
        auto found = _driver.Find(s.args[0], true);
        if (!found) return Error(found.Error());
        if (*found != focused) return Error("expected the focus on " + s.args[0] + ", " + is, kExitFailed);
      }
    } else if (c == "expect-dice") {
      int want = *WholeNumber(s.args[0], 0, 6), is = _app.dice->GetAmountOfDice();
      if (want != is)
        return Error("expected " + s.args[0] + " dice in play, there are " + std::to_string(is), kExitFailed);
    } else if (c == "wait") {
      _driver.Wait(*Number(s.args[0]));
    } else if (c == "until-roll-ended") {
      int frames = 0;
      while (_app.dice->IsRolling()) {
        if (++frames > 60 * 60) return Error("the roll did not end within 60 seconds", kExitFailed);
        _driver.Frame();
      }
    } else if (c == "expect-text") {
      auto text = _driver.TextOf(s.args[0]);
      if (!text) return Error(text.Error());
      if (*text != s.rest)
        return Error("expected the text of " + s.args[0] + " to be \"" + s.rest + "\", it is \"" + *text + "\"",
                     kExitFailed);
    } else if (c == "expect-active" || c == "expect-interactable") {
      const bool active = c == "expect-active";
      auto is = active ? _driver.IsActive(s.args[0]) : _driver.IsInteractable(s.args[0]);
      if (!is) return Error(is.Error());
      const bool want = s.args[1] == "true";
      auto word = [active](bool on) {
        return std::string(active ? (on ? "active" : "inactive") : (on ? "interactable" : "not interactable"));
      };
      if (want != *is) return Error("expected " + s.args[0] + " to be " + word(want) + ", it is " + word(*is), kExitFailed);
    } else if (c == "shot") {
      return Shot(s.args[0]);
    } else if (c == "dump") {
      SceneObject* root = &_scene.Require("Canvas");
      if (!s.args.empty()) {
        auto found = _driver.Find(s.args[0], true);
        if (!found) return Error(found.Error());
        root = *found;
      }
      UiSystem::Of(_scene).UpdateLayout();
      std::printf("%s\n", Dump(*root).dump(2).c_str());
    }
    return std::nullopt;
  }

  void Finish() { _scene.ProcessDestroyed(); }

 private:
  DriveError Error(const std::string& message, int code = kExitUsage) const {
    return {_scriptName + ":" + std::to_string(_step->line) + ": " + message, code};
  }

  // A canvas point in pixels; a point off the canvas is a slip of the script.
  Result<glm::vec2> PixelAt(glm::vec2 canvasPoint) {
    glm::vec2 size = _scene.RequireComponent<Canvas>("Canvas").Size();
    if (canvasPoint.x < 0 || canvasPoint.y < 0 || canvasPoint.x > size.x || canvasPoint.y > size.y)
      return Failure{"the point " + Short(canvasPoint.x) + "," + Short(canvasPoint.y) +
                     " lies outside the canvas (0,0 to " + Short(size.x) + "," + Short(size.y) + ")"};
    return _driver.CanvasToPixel(canvasPoint);
  }
  // Where a die's body shows on screen, in pixels; a die off the table or off screen is an error.
  Result<glm::vec2> DiePixel(int index) {
    PhysicsDie* die = _app.dice->Dice().at(static_cast<std::size_t>(index));
    Camera* camera = Camera::Main(_scene);
    if (!camera) return Failure{"the scene has no camera to find dice with"};
    if (!die->Object().ActiveInHierarchy()) return Failure{"die " + std::to_string(index) + " is not on the table"};
    glm::vec3 p = camera->WorldToScreenPoint(die->transform().Position());
    if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(Screen::Width()) || p.y > static_cast<float>(Screen::Height()))
      return Failure{"die " + std::to_string(index) + " lies outside the picture"};
    return glm::vec2{p.x, p.y};
  }
  // A NAME's centre or an X,Y canvas point, in pixels.
  Result<glm::vec2> Point(const std::string& text) {
    if (auto p = CanvasPoint(text)) return PixelAt(*p);
    return _driver.CentreOf(text);
  }
  static std::string Short(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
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
    if (!_shot) {
      auto shot = OffscreenShot::Create(_scene, true);
      if (!shot) return Error("shot needs an offscreen GL context: " + shot.Error(), kExitFailed);
      _shot = std::move(*shot);
    }
    auto picture = _shot->Write(file, Screen::Width(), Screen::Height());
    if (!picture) return Error("shot: " + picture.Error(), kExitFailed);
    std::printf("wrote %s (%dx%d)\n", file.c_str(), picture->width, picture->height);
    return std::nullopt;
  }

  CommandContext& _ctx;
  std::string _scriptName;
  const Step* _step = nullptr;
  Scene _scene;
  WidgetDriver _driver;
  AppScene _app;
  std::unique_ptr<OffscreenShot> _shot;  // made at the first shot
};

void RunDrive(CommandContext& ctx, const DriveOptions& o) {
  if (!ctx.Setup()) return;
  int screenWidth = 0, screenHeight = 0;
  if (!ParseSizeOption(ctx, "--screen", o.screen, 64, 8192, "pixels", screenWidth, screenHeight)) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(o.script, ec)) {
    ctx.Fail("the script '" + o.script + "' is not a readable file" +
                 (std::filesystem::is_directory(o.script, ec) ? " (it is a directory)" : ""),
             kExitUsage);
    return;
  }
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
  driver.Start(screenWidth, screenHeight, o.prompts, o.paced);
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
  cmd->add_flag("--prompts", options->prompts,
                "Greet and offer as the app does (welcome popup on a first start, randomize offers after rolls)");
  cmd->add_flag("--paced", options->paced,
                "Frames as the window makes them: only for input and what asks for frames, time standing still between");
  cmd->callback([&ctx, options] { RunDrive(ctx, *options); });
}

}  // namespace tumbo
