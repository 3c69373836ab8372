#pragma once
// The app's data directory and the file operations that never leave a half-written file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tumbo {

/// Where rule.data, dice-set.data, prefs.sqlite, analytics.jsonl and tumbo.log live.
class DataDir {
 public:
  /// $XDG_DATA_HOME/tumbo, else ~/.local/share/tumbo, unless Set was called.
  static std::filesystem::path Path();
  /// Overrides the directory (--data-dir, tests).
  static void Set(std::filesystem::path dir);
  /// Creates the directory if needed and checks it is writable. On failure returns a message
  /// naming the path and the problem.
  static std::optional<std::string> Ensure();
  /// Path() / name.
  static std::filesystem::path File(std::string_view name) { return Path() / name; }
};

/// Reads a whole file. On failure returns nullopt and sets `error` to a message naming the path.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::string* error);

/// Writes `bytes` to a temporary file next to `path`, flushes it to disk and renames it over
/// `path`, so readers see the old or the new content, never a mix. On failure the old file is
/// untouched, the temporary file is removed, and the message names the path and the problem.
std::optional<std::string> WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::optional<std::string> WriteFileAtomic(const std::filesystem::path& path, std::string_view text);

/// "20261222T224500Z": the UTC timestamp used in names of files kept aside.
std::string UtcStamp();

/// Renames `path` to "<path>.corrupt-<UTC stamp>" (a numbered suffix if that exists) so a file
/// that failed to load is never overwritten. Returns the new path, or nullopt with `error` set.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path, std::string* error);

}  // namespace tumbo
