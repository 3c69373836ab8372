/*
 * Builds the environment that a command runs in from the options shared by the whole program. The
 * options are bound to one GlobalOptions while the command line is parsed; a command then calls
 * Setup, which loads the settings, prepares the data directory with its lock, log and preferences,
 * applies the safe area and seeds the random source. The two parsers turn text into checked
 * numbers. Setup and the size parser report problems through Fail, which prints a message and
 * stores the exit code, and then return false, so the caller has to stop by itself.
 */
#include <charconv>
#include <cstdio>
#include <regex>

#include "app/Cli.h"
#include "platform/host/Random.h"
#include "platform/log/Log.h"
#include "platform/log/Wording.h"
#include "platform/prefs/Prefs.h"
#include "platform/storage/Files.h"
#include "platform/ui/Screen.h"

namespace tumbo {

// Binds the options to the program and to its direct subcommands, so they are accepted before or
// after the subcommand's name. Subcommands have to be registered before this call, and `options`
// has to outlive the parsing, as the bindings are references.
void AddGlobalOptions(CLI::App& app, GlobalOptions& options) {
  auto add = [&](CLI::App& target) {
    target.add_option("--data-dir", options.dataDir, "Directory of the user's data (rules, dice sets, preferences, log)");
    target.add_option("--config", options.config, "Settings file (default: $XDG_CONFIG_HOME/tumbo/tumbo.toml)");
    target
        .add_option_function<std::string>(
            "--seed",
            [&options](const std::string& text) {
              auto seed = ParseSeed(text);
              if (!seed)
                throw CLI::ValidationError("--seed", "must be a whole number from 0 to 18446744073709551615, not " +
                                                         Quoted(text));
              options.seed = *seed;
            },
            "Seed of every random source (default: drawn from the operating system; roll reports it)")
        ->type_name("UINT64");
    target.add_option("--safe-area", options.safeArea, "Simulated safe area x,y,w,h in pixels (y from the bottom edge)");
    target.add_flag("-v,--verbose", options.verbose, "Write debug lines of the log to stderr");
  };
  add(app);
  // The filter matters: without one, CLI11 returns the subcommands that were parsed, which are
  // none yet.
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) add(*sub);
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  // 2^64 - 1 has 20 digits, so longer text is refused, even when it is padded with leading zeros.
  if (text.empty() || text.size() > 20) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  // 20 digits can still overflow: 18446744073709551616 passes the checks above and is refused here
  // by the range error.
  if (err != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool ParseSizeOption(CommandContext& ctx, std::string_view option, const std::string& text, int min, int max,
                     std::string_view unit, int& width, int& height) {
  // At most five digits a side keeps std::stoi below from overflowing.
  static const std::regex form(R"(^([0-9]{1,5})x([0-9]{1,5})$)");
  std::smatch m;
  if (std::regex_match(text, m, form)) {
    int w = std::stoi(m[1]), h = std::stoi(m[2]);
    if (w >= min && h >= min && w <= max && h <= max) {
      // Both outputs are written together and only on success: with limits 64 and 8192, "540x960"
      // sets them, while "540x9000" leaves both as they were.
      width = w;
      height = h;
      return true;
    }
  }
  ctx.Fail(std::string(option) + " must be WIDTHxHEIGHT with each from " + std::to_string(min) + " to " +
               std::to_string(max) + " " + std::string(unit) + " (got " + Quoted(text) + ")",
           kExitUsage);
  return false;
}

void CommandContext::Fail(const std::string& message, int code) {
  std::fprintf(stderr, "tumbo: %s\n", message.c_str());
  exitCode = code;
}

bool CommandContext::Setup(DataAccess access, std::chrono::milliseconds lockWait) {
  // A repeated call does no work and ignores its arguments; it answers from the exit code, so it
  // is false after a failure.
  if (_setUp) return exitCode == kExitOk;
  _setUp = true;

  auto configPath = options.config.value_or(Settings::DefaultPath());
  std::vector<std::string> warnings;
  auto loaded = Settings::Load(configPath, options.config.has_value(), &warnings);
  if (!loaded) {
    Fail(loaded.Error(), kExitUsage);
    return false;
  }
  for (const std::string& w : warnings) std::fprintf(stderr, "tumbo: warning: %s\n", w.c_str());
  settings = *loaded;
  Settings::Install(settings);

  // Has to precede Ensure and the File calls below, which work on the chosen directory.
  if (options.dataDir) DataDir::Set(*options.dataDir);
  if (Status ready = DataDir::Ensure(access); !ready) {
    Fail(ready.Error(), kExitUsage);
    return false;
  }
  Log::SetConsoleLevel(options.verbose ? LogLevel::Debug : LogLevel::Warning);
  if (access == DataAccess::ReadOnly) {
    // Reading the user's data needs no preferences, and a read-only directory must do.
    DataDir::SetReadOnly(true);
    Prefs::Install(MakeMemoryPrefs());
  } else {
    // Before anything in the directory is opened: a second writer would lose the first's saves.
    auto lock = DataDirLock::Acquire(DataDir::Path(), lockWait, [] {
      std::fprintf(stderr, "tumbo: waiting for the other Tumbo that uses %s to finish\n", DataDir::Path().c_str());
    });
    if (!lock) {
      _dataDirBusy = true;
      Fail(lock.Error(), kExitUsage);
      return false;
    }
    // Kept in the context, so the lock lasts beyond Setup, while the command works.
    _lock.emplace(std::move(*lock));
    if (Status logFile = Log::OpenFile(DataDir::File("tumbo.log")); !logFile)
      std::fprintf(stderr, "tumbo: %s\n", logFile.Error().c_str());
    auto store = OpenSqlitePrefs(DataDir::File("prefs.sqlite"));
    if (!store) {
      Fail(store.Error(), kExitUsage);
      return false;
    }
    Prefs::Install(std::move(*store));
    // Acquire can succeed without a real lock. The warning waits until the log file has been
    // opened.
    if (!_lock->Held())
      Log::Warning("The file system of " + DataDir::Path().string() +
                   " has no locks: nothing stops a second Tumbo from using it at the same time");
  }

  if (options.safeArea) {
    auto area = Screen::ParseSafeArea(*options.safeArea);
    if (!area) {
      Fail("--safe-area: " + area.Error(), kExitUsage);
      return false;
    }
    Screen::SetSafeArea(*area);
  }
  seed = options.seed.value_or(EntropySeed());
  // The drawn or given seed stays in `seed`, where commands can read it to seed their dice and
  // report it.
  Random::InitState(seed);
  return true;
}

}  // namespace tumbo
