#include <cstdio>
#include <regex>

#include "app/Cli.h"
#include "platform/host/Random.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/storage/Files.h"
#include "platform/ui/Screen.h"

namespace tumbo {

void AddGlobalOptions(CLI::App& app, GlobalOptions& options) {
  auto add = [&](CLI::App& target) {
    target.add_option("--data-dir", options.dataDir, "Directory of the user's data (rules, dice sets, preferences, log)");
    target.add_option("--config", options.config, "Settings file (default: $XDG_CONFIG_HOME/tumbo/tumbo.toml)");
    target.add_option("--seed", options.seed, "Seed of the engine's global random source");
    target.add_option("--safe-area", options.safeArea, "Simulated safe area x,y,w,h in pixels (y from the bottom edge)");
    target.add_flag("-v,--verbose", options.verbose, "Write debug lines of the log to stderr");
  };
  add(app);
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) add(*sub);
}

bool ParseSizeOption(CommandContext& ctx, std::string_view option, const std::string& text, int min, int max,
                     std::string_view unit, int& width, int& height) {
  static const std::regex form(R"(^([0-9]{1,5})x([0-9]{1,5})$)");
  std::smatch m;
  if (std::regex_match(text, m, form)) {
    int w = std::stoi(m[1]), h = std::stoi(m[2]);
    if (w >= min && h >= min && w <= max && h <= max) {
      width = w;
      height = h;
      return true;
    }
  }
  ctx.Fail(std::string(option) + " must be WIDTHxHEIGHT with each from " + std::to_string(min) + " to " +
               std::to_string(max) + " " + std::string(unit) + " (got '" + text + "')",
           kExitUsage);
  return false;
}

void CommandContext::Fail(const std::string& message, int code) {
  std::fprintf(stderr, "tumbo: %s\n", message.c_str());
  exitCode = code;
}

bool CommandContext::Setup() {
  if (_setUp) return exitCode == kExitOk;
  _setUp = true;

  std::string error;
  auto configPath = options.config.value_or(Settings::DefaultPath());
  auto loaded = Settings::Load(configPath, options.config.has_value(), &error);
  if (!loaded) {
    Fail(error, kExitUsage);
    return false;
  }
  settings = *loaded;
  Settings::Install(settings);

  if (options.dataDir) DataDir::Set(*options.dataDir);
  if (auto problem = DataDir::Ensure()) {
    Fail(*problem, kExitUsage);
    return false;
  }
  Log::SetConsoleLevel(options.verbose ? LogLevel::Debug : LogLevel::Warning);
  Log::OpenFile(DataDir::File("tumbo.log").string());

  auto store = OpenSqlitePrefs(DataDir::File("prefs.sqlite"), &error);
  if (!store) {
    Fail(error, kExitUsage);
    return false;
  }
  Prefs::Install(std::move(store));

  if (options.safeArea) {
    auto area = Screen::ParseSafeArea(*options.safeArea, &error);
    if (!area) {
      Fail("--safe-area: " + error, kExitUsage);
      return false;
    }
    Screen::SetSafeArea(area);
  }
  if (options.seed) Random::InitState(*options.seed);
  return true;
}

}  // namespace tumbo
