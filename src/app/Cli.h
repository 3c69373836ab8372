#pragma once
// How subcommands plug into the one `tumbo` binary.
//
// main() builds the CLI11 app with the global options, then calls every Register…Command below.
// Each registration adds one subcommand (with its own options) and a callback. Callbacks run after
// parsing; they call ctx.Setup() first (an import reads and checks its file before), which applies
// the global options (data directory and its lock, log file, preferences store, settings, random
// seed) and reports environment errors, then do their work and set ctx.exitCode. Commands that
// only read the user's data call Setup(DataAccess::ReadOnly) and never wait for the lock.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/Settings.h"
#include "platform/storage/DataDirLock.h"
#include "platform/storage/Files.h"

namespace tumbo {

/// Process exit codes.
enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

/// How long a writing command (an import, a drive script) waits for another process to let go
/// of the data directory before it gives up; the app itself does not wait.
inline constexpr std::chrono::milliseconds kCommandLockWait{3000};

struct GlobalOptions {
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> config;
  std::optional<std::uint64_t> seed;
  /// "x,y,w,h" in pixels: simulates a notch (the safe area of a phone).
  std::optional<std::string> safeArea;
  bool verbose = false;
};

class CommandContext {
 public:
  GlobalOptions options;
  int exitCode = kExitOk;
  /// Settings read from the settings file (defaults before Setup).
  Settings settings;
  /// The seed in force after Setup: --seed, or one drawn from the operating system's entropy.
  /// The engine's global random source gets it; commands seed the dice table's generator with it
  /// and report it, so any run can be repeated with --seed.
  std::uint64_t seed = 0;

  /// Applies the global options once: settings file, data directory, log file, preferences store,
  /// global random seed, simulated safe area. ReadWrite creates the data directory, takes its
  /// lock (waiting up to `lockWait` for another process; see DataDirLock) and opens the
  /// preferences store; ReadOnly creates, moves and rewrites nothing there and takes no lock
  /// (in-memory preferences, no log file, repositories never keep files aside). On an
  /// environment error prints one clear message to stderr and returns false; the caller then
  /// returns with exitCode already set to kExitUsage.
  bool Setup(DataAccess access = DataAccess::ReadWrite, std::chrono::milliseconds lockWait = kCommandLockWait);
  /// True after Setup failed because another process holds the data directory.
  [[nodiscard]] bool DataDirBusy() const { return _dataDirBusy; }
  /// Prints "tumbo: <message>" to stderr and sets exitCode (for a subcommand's own errors).
  void Fail(const std::string& message, int code = kExitFailed);

 private:
  bool _setUp = false;
  bool _dataDirBusy = false;
  /// Held until the process ends.
  std::optional<DataDirLock> _lock;
};

/// Reads a size option "WIDTHxHEIGHT" (`option` names it in the message, `unit` is "pixels" or
/// "screen points"), each side from `min` to `max`. On a malformed or out-of-range value fails the
/// command with exit code 2 and returns false.
bool ParseSizeOption(CommandContext& ctx, std::string_view option, const std::string& text, int min, int max,
                     std::string_view unit, int& width, int& height);

/// Parses a whole number from 0 to 2^64 - 1 (decimal digits only); nullopt for anything else.
std::optional<std::uint64_t> ParseSeed(std::string_view text);

/// Adds a global option to `app` and to each subcommand so it is accepted before and after it.
void AddGlobalOptions(CLI::App& app, GlobalOptions& options);

// Subcommand registrations (one per file in src/app).
void RegisterRunCommand(CLI::App& app, CommandContext& ctx);        // default: the app itself
void RegisterRulesCommands(CLI::App& app, CommandContext& ctx);     // rules / sets list|export|import
void RegisterRollCommand(CLI::App& app, CommandContext& ctx);       // roll
void RegisterScreenshotCommand(CLI::App& app, CommandContext& ctx); // screenshot
void RegisterDriveCommand(CLI::App& app, CommandContext& ctx);      // drive

}  // namespace tumbo
