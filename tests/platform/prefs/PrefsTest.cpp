#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <thread>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/storage/Files.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

TEST(Prefs, ValuesSurviveReopen) {
  testing::TempDir dir;
  auto path = dir / "prefs.sqlite";
  {
    auto opened = OpenSqlitePrefs(path);
    ASSERT_TRUE(opened) << opened.Error();
    auto& store = *opened;
    store->SetInt("RollCount", 41);
    store->SetInt("RollCount", 42);
    store->SetInt("Big", (std::int64_t{1} << 62) + 5);
    store->SetString("ACTIVE_FLOOR_KEY", "WoodHard");
    store->SetString("Gone", "x");
    store->DeleteKey("Gone");
  }  // closed without any explicit flush: every Set must already be on disk
  auto opened = OpenSqlitePrefs(path);
  ASSERT_TRUE(opened) << opened.Error();
  auto& store = *opened;
  EXPECT_EQ(store->FindInt("RollCount"), 42);
  EXPECT_EQ(store->FindInt("Big"), (std::int64_t{1} << 62) + 5);
  EXPECT_EQ(store->FindString("ACTIVE_FLOOR_KEY"), "WoodHard");
  EXPECT_FALSE(store->HasKey("Gone"));
  EXPECT_EQ(store->FindString("RollCount"), std::nullopt) << "an int is not read back as a string";
}

TEST(Prefs, CorruptFileIsKeptAsideAndDefaultsAreUsed) {
  testing::TempDir dir;
  auto path = dir / "prefs.sqlite";
  {
    std::ofstream out(path, std::ios::binary);
    out << "this is not a database, but it is the user's file and must not be deleted";
  }
  LogCapture log;
  auto opened = OpenSqlitePrefs(path);
  ASSERT_TRUE(opened) << opened.Error();
  auto& store = *opened;
  EXPECT_FALSE(store->HasKey("anything"));
  store->SetInt("fresh", 1);

  int kept = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    auto name = entry.path().filename().string();
    if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) {
      ++kept;
      std::ifstream in(entry.path());
      std::string content((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(content.rfind("this is not a database", 0), 0u);
      EXPECT_TRUE(log.HasSubstring(name)) << "the log names the copy";
    }
  }
  EXPECT_EQ(kept, 1);
}

TEST(Prefs, StaticFacadeUsesDefaultsForMissingKeys) {
  Prefs::Install(MakeMemoryPrefs());
  EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
  EXPECT_EQ(Prefs::GetString("missing", "dflt"), "dflt");
  Prefs::SetInt("n", 3);
  EXPECT_EQ(Prefs::GetInt("n", 7), 3);
  EXPECT_TRUE(Prefs::HasKey("n"));
  Prefs::DeleteKey("n");
  EXPECT_FALSE(Prefs::HasKey("n"));
}

int CountKeptAside(const std::filesystem::path& dir) {
  int kept = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir))
    kept += entry.path().filename().string().find(".corrupt-") != std::string::npos;
  return kept;
}

// Two processes starting at once on a fresh data directory: both must get a working store, and
// neither may take the other's half-created file for a damaged one.
TEST(Prefs, TwoProcessesCreatingTheStoreAtOnceBothSucceed) {
  constexpr int kRuns = 60;
  int failures = 0;
  for (int run = 0; run < kRuns; ++run) {
    testing::TempDir dir;
    auto path = dir / "prefs.sqlite";
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = ::fork();
      if (child == 0) {
        char go;
        ::close(gate[1]);
        (void)::read(gate[0], &go, 1);  // both start when the gate closes
        auto opened = OpenSqlitePrefs(path);
        if (!opened) _exit(3);
        (*opened)->SetInt("Opened", ::getpid());
        _exit((*opened)->HasKey("Opened") ? 0 : 4);
      }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      failures += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    failures += CountKeptAside(dir.Path());
  }
  EXPECT_EQ(failures, 0) << "of " << kRuns << " runs";
}

// The default file system of SQLite with one change: a sleep (what a connection does while it
// waits out a busy database) is told to the test, so the lock is released only once the opener
// really waits for it.
class SleepSignallingVfs {
 public:
  SleepSignallingVfs() {
    _base = sqlite3_vfs_find(nullptr);
    _vfs = *_base;
    _vfs.zName = "sleep-signalling";  // pAppData stays: the base's own methods read it
    current = this;
    _vfs.xSleep = [](sqlite3_vfs*, int micros) {
      SleepSignallingVfs* self = current;
      {
        std::lock_guard lock(self->_mutex);
        self->_slept = true;
      }
      self->_sleeping.notify_all();
      return self->_base->xSleep(self->_base, micros);
    };
    sqlite3_vfs_register(&_vfs, 1);
  }
  ~SleepSignallingVfs() {
    sqlite3_vfs_unregister(&_vfs);
    sqlite3_vfs_register(_base, 1);
    current = nullptr;
  }
  SleepSignallingVfs(const SleepSignallingVfs&) = delete;
  SleepSignallingVfs& operator=(const SleepSignallingVfs&) = delete;

  /// Blocks until some connection has waited for a lock, or Done was called.
  void AwaitSleep() {
    std::unique_lock lock(_mutex);
    _sleeping.wait(lock, [this] { return _slept || _done; });
  }
  /// The waiting connection has finished (AwaitSleep returns).
  void Done() {
    {
      std::lock_guard lock(_mutex);
      _done = true;
    }
    _sleeping.notify_all();
  }
  [[nodiscard]] bool Slept() {
    std::lock_guard lock(_mutex);
    return _slept;
  }

 private:
  static inline SleepSignallingVfs* current = nullptr;
  sqlite3_vfs* _base = nullptr;
  sqlite3_vfs _vfs{};
  std::mutex _mutex;
  std::condition_variable _sleeping;
  bool _slept = false;
  bool _done = false;
};

// A store another connection holds locked is waited for, never moved. (The store is in WAL mode,
// where a writer does not keep readers out: the holder takes the file for itself.)
TEST(Prefs, StoreHeldByAnotherConnectionIsNotMovedAside) {
  testing::TempDir dir;
  auto path = dir / "prefs.sqlite";
  {
    auto opened = OpenSqlitePrefs(path);
    ASSERT_TRUE(opened) << opened.Error();
    (*opened)->SetInt("Kept", 7);
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "INSERT OR REPLACE INTO prefs VALUES('x', 0, 1, NULL);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  SleepSignallingVfs vfs;  // for the opener below
  std::thread release([&] {
    vfs.AwaitSleep();  // the opener found the store busy and waits
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);  // an exclusive-mode connection keeps its lock until it closes
  });
  auto opened = OpenSqlitePrefs(path);
  vfs.Done();
  release.join();
  EXPECT_TRUE(vfs.Slept()) << "the opener found the store busy and waited for it";
  ASSERT_TRUE(opened) << opened.Error();
  EXPECT_EQ((*opened)->FindInt("Kept"), 7);
  EXPECT_EQ(CountKeptAside(dir.Path()), 0);
}

// Only damage moves a store aside; a path that is not a regular file is left alone and the run
// keeps its preferences in memory; an environment error leaves the file and fails.
TEST(Prefs, SpecialPathsAndEnvironmentErrorsLeaveTheStoreWhereItIs) {
  {
    testing::TempDir dir;
    auto path = dir / "prefs.sqlite";
    std::filesystem::create_directory(path);
    auto opened = OpenSqlitePrefs(path);
    ASSERT_TRUE(opened) << opened.Error();
    (*opened)->SetInt("InMemory", 1);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(CountKeptAside(dir.Path()), 0);
  }
  {
    testing::TempDir dir;
    auto path = dir / "prefs.sqlite";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto opened = OpenSqlitePrefs(path);  // must not block on the FIFO
    ASSERT_TRUE(opened) << opened.Error();
    EXPECT_EQ(KindOf(path), FileKind::Fifo);
  }
  if (geteuid() != 0) {
    testing::TempDir dir;
    auto path = dir / "prefs.sqlite";
    std::ofstream(path) << "";
    ::chmod(path.c_str(), 0400);
    ::chmod(dir.Path().c_str(), 0500);
    auto opened = OpenSqlitePrefs(path);
    ::chmod(dir.Path().c_str(), 0700);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.Error().find("left where it is"), std::string::npos) << opened.Error();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(CountKeptAside(dir.Path()), 0);
  }
}

// Writes `sql` into a new database at `path` (the shapes a flipped bit or an edit leaves).
void MakeDatabase(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// A file that opens as a database but is no preferences store made every start fail for good;
// it is damage like any other: kept aside once, the run starts on defaults and stores again.
TEST(Prefs, StoreOfAnotherSchemaIsKeptAsideLikeACorruptOne) {
  const std::string values = "INSERT INTO prefs VALUES('RandomizeCreditKey', 0, 4, NULL);";
  const struct Case {
    const char* name;
    std::string sql;
  } cases[] = {
      {"a column renamed (no such column: kind)",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kinx INTEGER NOT NULL, int_value INTEGER, text_value TEXT);"},
      {"the key no longer unique",
       "CREATE TABLE prefs(key TEXT NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT);" + values},
      {"a column's type changed",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind BLOB NOT NULL, int_value INTEGER, text_value TEXT);" +
           values},
      {"the table renamed", "CREATE TABLE prefr(key TEXT PRIMARY KEY, kind INTEGER, int_value INTEGER, text_value TEXT);"},
      {"a view in its place", "CREATE VIEW prefs AS SELECT 'k' AS key, 0 AS kind, 1 AS int_value, NULL AS text_value;"},
      {"another program's database", "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('a');"},
      {"a trigger beside the table",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT);"
       "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    auto path = dir / "prefs.sqlite";
    MakeDatabase(path, c.sql);
    LogCapture log;
    {
      auto opened = OpenSqlitePrefs(path);
      ASSERT_TRUE(opened) << opened.Error();
      EXPECT_FALSE((*opened)->HasKey("RandomizeCreditKey")) << "defaults, not what the damaged file holds";
      (*opened)->SetInt("fresh", 7);
    }
    EXPECT_EQ(CountKeptAside(dir.Path()), 1);
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u) << "said once";
    EXPECT_TRUE(log.HasSubstring("kept as")) << ::testing::PrintToString(log.Lines());
    auto again = OpenSqlitePrefs(path);
    ASSERT_TRUE(again) << again.Error();
    EXPECT_EQ((*again)->FindInt("fresh"), 7) << "the new store keeps what this run stored";
    EXPECT_EQ(CountKeptAside(dir.Path()), 1);
  }
}

// A side file that is not a regular file made every preference write of the session fail with
// "disk I/O error": it is named once, left as it is, and the run keeps its values in memory.
TEST(Prefs, SpecialSideFilesAreLeftAloneAndTheRunUsesDefaults) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    for (bool fifo : {true, false}) {
      SCOPED_TRACE(std::string(suffix) + (fifo ? " FIFO" : " directory"));
      testing::TempDir dir;
      auto path = dir / "prefs.sqlite";
      {
        auto opened = OpenSqlitePrefs(path);
        ASSERT_TRUE(opened) << opened.Error();
        (*opened)->SetInt("kept", 1);
      }
      std::filesystem::path side = path;
      side += suffix;
      std::filesystem::remove(side);
      if (fifo)
        ASSERT_EQ(::mkfifo(side.c_str(), 0600), 0);
      else
        std::filesystem::create_directory(side);
      auto before = ReadWholeFile(path);
      ASSERT_TRUE(before) << before.Error();
      LogCapture log;
      auto opened = OpenSqlitePrefs(path);  // must not block on the FIFO
      ASSERT_TRUE(opened) << opened.Error();
      EXPECT_FALSE((*opened)->HasKey("kept")) << "defaults for this run";
      (*opened)->SetInt("this run", 2);
      ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
      EXPECT_NE(log.Lines(LogLevel::Error)[0].find(side.string()), std::string::npos) << log.Lines(LogLevel::Error)[0];
      EXPECT_EQ(KindOf(side), fifo ? FileKind::Fifo : FileKind::Directory);
      EXPECT_EQ(ReadWholeFile(path).Value(), *before) << "the store itself is not touched";
      EXPECT_EQ(CountKeptAside(dir.Path()), 0);
    }
  }
}

// A stored integer outside int (an edit, a counter that ran past 2^31) reads as the nearest end,
// never wrapped into a negative credit.
TEST(Prefs, IntegersOutsideIntReadAsTheNearestEnd) {
  Prefs::Install(MakeMemoryPrefs());
  const struct {
    std::int64_t stored;
    int read;
  } cases[] = {{std::int64_t{1} << 31, INT32_MAX},
               {INT64_MAX, INT32_MAX},
               {-(std::int64_t{1} << 31) - 1, INT32_MIN},
               {INT64_MIN, INT32_MIN},
               {INT32_MAX, INT32_MAX},
               {-5, -5}};
  for (const auto& c : cases) {
    Prefs::SetInt("n", c.stored);
    EXPECT_EQ(Prefs::GetInt("n"), c.read) << c.stored;
    EXPECT_EQ(Prefs::GetLong("n"), c.stored);
  }
  Prefs::Install(MakeMemoryPrefs());
}

}  // namespace
}  // namespace tumbo
