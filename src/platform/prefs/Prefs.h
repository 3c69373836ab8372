#pragma once
// The key-value preferences store (integers and strings), kept in prefs.sqlite.
// Every Set is durable when it returns. Reads of a missing key give the caller's default.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/Result.h"

namespace tumbo {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  [[nodiscard]] virtual std::optional<std::int64_t> FindInt(std::string_view key) const = 0;
  [[nodiscard]] virtual std::optional<std::string> FindString(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, std::int64_t value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
};

/// Opens (or creates) the SQLite store at `path`.
/// - A store another process is creating or writing is waited for (never moved).
/// - A damaged file (SQLite finds it corrupt or not a database) that no other process holds open
///   is kept aside as "<path>.corrupt-<UTC stamp>" with its side files (never deleted), the log
///   and stderr say so, and a fresh store is created.
/// - A file that opens but whose schema is not this store's (a flipped bit) counts as damaged.
/// - Anything at the path, or at its side files ("-wal", "-shm", "-journal"), that is not a
///   regular file is left alone: the log and stderr name it and an in-memory store is returned
///   (defaults, never saved over the path).
/// - Other failures (no space, an I/O error, no permission) leave the file where it is and fail.
Result<std::unique_ptr<PrefsStore>> OpenSqlitePrefs(const std::filesystem::path& path);

/// A store in memory (tests, and the fallback when the data directory cannot hold one).
std::unique_ptr<PrefsStore> MakeMemoryPrefs();

/// The process-wide store the app's features use (like a platform's player preferences).
/// Before Install, an in-memory store is used.
class Prefs {
 public:
  static void Install(std::unique_ptr<PrefsStore> store);
  static PrefsStore& Store();
  /// A stored value outside the int range reads as the range's nearest end.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, std::int64_t value) { Store().SetInt(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
};

}  // namespace tumbo
