#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <variant>

#include "platform/log/Log.h"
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
    }
  }

  sqlite3* _db;
  std::filesystem::path _path;
  MemoryPrefs _cache;
  std::mutex _mutex;
};

// Opens the database and loads every value; returns an error message when the file is not a
// usable store.
std::optional<std::string> TryOpen(const std::filesystem::path& path, sqlite3** out, MemoryPrefs& cache) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  auto fail = [&](const char* what) {
    std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return message;
  };
  if (rc != SQLITE_OK) return fail("cannot open");
  sqlite3_busy_timeout(db, 2000);
  char* err = nullptr;
  rc = sqlite3_exec(db,
                    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                    " int_value INTEGER, text_value TEXT);",
                    nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) return fail("not a preferences store");
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return fail("cannot read");
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    if (sqlite3_column_int(stmt, 1) == 0) {
      cache.SetInt(key, sqlite3_column_int64(stmt, 2));
    } else {
      const unsigned char* text = sqlite3_column_text(stmt, 3);
      cache.SetString(key, text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return fail("cannot read");
  rc = sqlite3_exec(db, "PRAGMA quick_check;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail("damaged");
  *out = db;
  return std::nullopt;
}

std::unique_ptr<PrefsStore>& Installed() {
  static std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefs>();
  return store;
}

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

std::unique_ptr<PrefsStore> OpenSqlitePrefs(const std::filesystem::path& path, std::string* error) {
  sqlite3* db = nullptr;
  MemoryPrefs cache;
  auto problem = TryOpen(path, &db, cache);
  if (!problem) return std::make_unique<SqlitePrefs>(db, path, std::move(cache));

  std::string keepError;
  auto kept = KeepAside(path, &keepError);
  if (!kept) {
    if (error) *error = "the preferences store " + path.string() + " is unusable (" + *problem + ") and " + keepError;
    return nullptr;
  }
  // The write-ahead files belong to the damaged store; keep them next to it.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = path;
    side += suffix;
    std::error_code ec;
    if (std::filesystem::exists(side, ec)) {
      std::filesystem::path target = *kept;
      target += suffix;
      std::filesystem::rename(side, target, ec);
    }
  }
  std::string message = "The preferences store " + path.string() + " could not be read (" + *problem +
                        "); it was kept as " + kept->string() + " and the app starts with default preferences.";
  Log::Error(message);
  std::fprintf(stderr, "tumbo: %s\n", message.c_str());

  cache = MemoryPrefs{};
  problem = TryOpen(path, &db, cache);
  if (problem) {
    if (error) *error = "cannot create the preferences store " + path.string() + ": " + *problem;
    return nullptr;
  }
  return std::make_unique<SqlitePrefs>(db, path, std::move(cache));
}

void Prefs::Install(std::unique_ptr<PrefsStore> store) { Installed() = store ? std::move(store) : MakeMemoryPrefs(); }
PrefsStore& Prefs::Store() { return *Installed(); }
int Prefs::GetInt(std::string_view key, int defaultValue) {
  auto v = Store().FindInt(key);
  return v ? static_cast<int>(*v) : defaultValue;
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
