#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <thread>
#include <mutex>
#include <variant>

#include "platform/log/Log.h"
#include "platform/log/Wording.h"
#include "platform/storage/Files.h"

namespace tumbo {
namespace {

using Value = std::variant<std::int64_t, std::string>;

class MemoryPrefs final : public PrefsStore {
 public:
  std::optional<std::int64_t> FindInt(std::string_view key) const override {
    auto it = _values.find(std::string(key));
    if (it == _values.end() || !std::holds_alternative<std::int64_t>(it->second)) return std::nullopt;
    return std::get<std::int64_t>(it->second);
  }
  std::optional<std::string> FindString(std::string_view key) const override {
    auto it = _values.find(std::string(key));
    if (it == _values.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
  }
  void SetInt(std::string_view key, std::int64_t value) override { _values[std::string(key)] = value; }
  void SetString(std::string_view key, std::string_view value) override { _values[std::string(key)] = std::string(value); }
  bool HasKey(std::string_view key) const override { return _values.count(std::string(key)) != 0; }
  void DeleteKey(std::string_view key) override { _values.erase(std::string(key)); }

 private:
  std::map<std::string, Value, std::less<>> _values;
};

// Values live in one table; each Set is its own transaction (durable when it returns). Reads are
// served from a copy in memory loaded at open.
class SqlitePrefs final : public PrefsStore {
 public:
  SqlitePrefs(sqlite3* db, std::filesystem::path path, MemoryPrefs cache)
      : _db(db), _path(std::move(path)), _cache(std::move(cache)) {}
  ~SqlitePrefs() override { sqlite3_close(_db); }

  std::optional<std::int64_t> FindInt(std::string_view key) const override { return _cache.FindInt(key); }
  std::optional<std::string> FindString(std::string_view key) const override { return _cache.FindString(key); }
  bool HasKey(std::string_view key) const override { return _cache.HasKey(key); }

  void SetInt(std::string_view key, std::int64_t value) override {
    _cache.SetInt(key, value);
    Exec("INSERT OR REPLACE INTO prefs(key, kind, int_value, text_value) VALUES(?1, 0, ?2, NULL)", key,
         [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); });
  }
  void SetString(std::string_view key, std::string_view value) override {
    _cache.SetString(key, value);
    Exec("INSERT OR REPLACE INTO prefs(key, kind, int_value, text_value) VALUES(?1, 1, NULL, ?2)", key,
         [&](sqlite3_stmt* s) {
           sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
         });
  }
  void DeleteKey(std::string_view key) override {
    _cache.DeleteKey(key);
    Exec("DELETE FROM prefs WHERE key = ?1", key, [](sqlite3_stmt*) {});
  }

 private:
  template <class Bind>
  void Exec(const char* sql, std::string_view key, Bind bind) {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      bind(stmt);
      rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
      // The value stays in memory for this run; the log says it was not stored.
      Log::Error("Preferences: cannot store '" + std::string(key) + "' in " + _path.string() + ": " + sqlite3_errmsg(_db));
    } else {
      DataDir::Persist();
    }
  }

  sqlite3* _db;
  std::filesystem::path _path;
  MemoryPrefs _cache;
  std::mutex _mutex;
};

// Why an open failed: only a damaged file is moved aside; a busy one is waited for; anything
// else (a full disk, an I/O error, no permission) is reported with the file left where it is.
enum class OpenFault { None, Busy, Damaged, Environment };

OpenFault Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK: return OpenFault::None;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return OpenFault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return OpenFault::Busy;
    default: return OpenFault::Environment;
  }
}

struct OpenAttempt {
  OpenFault fault = OpenFault::None;
  std::string message;
};

// The one table of a preferences store, as SQLite keeps its text in the schema.
constexpr const char* kTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT)";

// "" when the schema is this store's (or empty: a new file), else what is wrong with it. A
// schema damaged by a flipped bit still opens, but every read or write then fails ("no such
// column"); such a file is no preferences store and is kept aside like a corrupt one.
std::string SchemaProblem(sqlite3* db, int& rc, bool& empty) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return "cannot read the schema";
  std::string problem;
  int objects = 0;
  bool table = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++objects;
    auto text = [&](int column) {
      const unsigned char* t = sqlite3_column_text(stmt, column);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    const std::string type = text(0), name = text(1), sql = text(2);
    if (type == "table" && name == "prefs" && sql == kTableSql) table = true;
    else if (type == "table" && name == "prefs" && problem.empty())
      problem = "not a preferences store: its table 'prefs' has other columns or constraints";
    else if (!(type == "index" && name == "sqlite_autoindex_prefs_1") && problem.empty())
      problem = "not a preferences store: unexpected " + type + " '" + Shortened(name) + "'";
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return "cannot read the schema";
  rc = SQLITE_OK;
  empty = objects == 0;
  if (problem.empty() && !empty && !table) problem = "not a preferences store: its table 'prefs' is not the one it should be";
  return problem;
}

// Opens the database and loads every value into `cache`.
OpenAttempt TryOpen(const std::filesystem::path& path, sqlite3** out, MemoryPrefs& cache) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  auto fail = [&](int code, const std::string& what) {
    OpenAttempt attempt{Classify(code), what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code))};
    if (attempt.fault == OpenFault::None) attempt.fault = OpenFault::Damaged;  // a check that found damage
    sqlite3_close(db);
    return attempt;
  };
  if (rc != SQLITE_OK) return fail(rc, "cannot open");
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);
  rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot set up");
  bool empty = false;
  std::string schema = SchemaProblem(db, rc, empty);
  if (rc != SQLITE_OK) return fail(rc, schema);
  if (!schema.empty()) {
    OpenAttempt attempt{OpenFault::Damaged, schema};
    sqlite3_close(db);
    return attempt;
  }
  if (empty) {
    const std::string create = "CREATE TABLE IF NOT EXISTS" + std::string(kTableSql).substr(12);
    rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set up");
  }
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return fail(rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc, "not a preferences store");
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(stmt, 0);
    if (!key) continue;
    if (sqlite3_column_int(stmt, 1) == 0) {
      cache.SetInt(reinterpret_cast<const char*>(key), sqlite3_column_int64(stmt, 2));
    } else {
      const unsigned char* text = sqlite3_column_text(stmt, 3);
      cache.SetString(reinterpret_cast<const char*>(key), text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return fail(rc, "cannot read");
  // quick_check reports damage as rows of text, not as an error code.
  stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) return fail(rc, "cannot check");
  if (verdict != "ok") {
    OpenAttempt attempt{OpenFault::Damaged, "damaged: " + verdict};
    sqlite3_close(db);
    return attempt;
  }
  *out = db;
  return {};
}

// True when another process holds a lock on the store or its write-ahead files, i.e. has it
// open: its files must then not be renamed under it. (This process has closed its connection.)
bool HeldByAnotherProcess(const std::filesystem::path& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::path file = path;
    file += suffix;
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    if (held) return true;
  }
  return false;
}

// Moves a damaged store and its side files aside; returns the new name of the store.
Result<std::filesystem::path> KeepStoreAside(const std::filesystem::path& path) {
  auto kept = KeepAside(path);
  if (!kept) return kept;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path side = path;
    side += suffix;
    if (KindOf(side) != FileKind::Regular) continue;
    std::filesystem::path target = *kept;
    target += suffix;
    std::error_code ec;
    std::filesystem::rename(side, target, ec);
  }
  return kept;
}

std::unique_ptr<PrefsStore>& Installed() {
  static std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefs>();
  return store;
}

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

Result<std::unique_ptr<PrefsStore>> OpenSqlitePrefs(const std::filesystem::path& path) {
  // A directory or a FIFO at the store's path or at one of its side files is left alone (SQLite
  // would fail every write of the session on it); this run keeps its values in memory.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::path file = path;
    file += suffix;
    if (Status regular = CheckRegularOrMissing(file); !regular) {
      std::string message = std::string(*suffix ? "A side file of the preferences store, " : "The preferences store ") +
                            regular.Error() + "; it is left as it is and the app runs with default preferences "
                            "that are not saved.";
      Log::Error(message);  // the log's line reaches stderr too
      return MakeMemoryPrefs();
    }
  }
  using Steady = std::chrono::steady_clock;
  const auto deadline = Steady::now() + std::chrono::seconds(15);
  std::optional<std::filesystem::path> keptAs;
  std::string keptBecause;
  for (int attempt = 0;; ++attempt) {
    sqlite3* db = nullptr;
    MemoryPrefs cache;
    OpenAttempt opened = TryOpen(path, &db, cache);
    if (opened.fault == OpenFault::None) {
      if (keptAs) {
        std::string message = "The preferences store " + path.string() + " could not be read (" + keptBecause +
                              "); it was kept as " + keptAs->string() + " and the app starts with default preferences.";
        Log::Error(message);  // the log's line reaches stderr too
      }
      return std::unique_ptr<PrefsStore>(std::make_unique<SqlitePrefs>(db, path, std::move(cache)));
    }
    const bool timeLeft = Steady::now() < deadline;
    if (opened.fault == OpenFault::Environment || keptAs)
      return Failure{"cannot open the preferences store " + path.string() + " (" + opened.message +
                     "); it is left where it is"};
    if (opened.fault == OpenFault::Busy || (opened.fault == OpenFault::Damaged && HeldByAnotherProcess(path))) {
      // Another process is creating or writing the store: wait for it, never move its files.
      if (!timeLeft)
        return Failure{"the preferences store " + path.string() + " is in use by another process (" +
                       opened.message + "); close it and try again"};
      std::this_thread::sleep_for(std::chrono::milliseconds(10 + 7 * (attempt % 5)));
      continue;
    }
    // Damaged, and nobody else has it open.
    auto kept = KeepStoreAside(path);
    if (!kept)
      return Failure{"the preferences store " + path.string() + " is unusable (" + opened.message + ") and " +
                     kept.Error()};
    keptAs = *kept;
    keptBecause = opened.message;
  }
}

void Prefs::Install(std::unique_ptr<PrefsStore> store) { Installed() = store ? std::move(store) : MakeMemoryPrefs(); }
PrefsStore& Prefs::Store() { return *Installed(); }
int Prefs::GetInt(std::string_view key, int defaultValue) {
  auto v = Store().FindInt(key);
  // An edited or damaged store may hold any 64-bit value: it reads as the nearest int.
  return v ? static_cast<int>(std::clamp<std::int64_t>(*v, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()))
           : defaultValue;
}
std::int64_t Prefs::GetLong(std::string_view key, std::int64_t defaultValue) {
  auto v = Store().FindInt(key);
  return v ? *v : defaultValue;
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  auto v = Store().FindString(key);
  return v ? *v : std::string(defaultValue);
}

}  // namespace tumbo
