#include <gtest/gtest.h>

#include <fstream>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

TEST(Prefs, ValuesSurviveReopen) {
  testing::TempDir dir;
  auto path = dir / "prefs.sqlite";
  {
    std::string error;
    auto store = OpenSqlitePrefs(path, &error);
    ASSERT_TRUE(store) << error;
    store->SetInt("RollCount", 41);
    store->SetInt("RollCount", 42);
    store->SetInt("Big", (std::int64_t{1} << 62) + 5);
    store->SetString("ACTIVE_FLOOR_KEY", "WoodHard");
    store->SetString("Gone", "x");
    store->DeleteKey("Gone");
  }  // closed without any explicit flush: every Set must already be on disk
  std::string error;
  auto store = OpenSqlitePrefs(path, &error);
  ASSERT_TRUE(store) << error;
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
  std::string error;
  auto store = OpenSqlitePrefs(path, &error);
  ASSERT_TRUE(store) << error;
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

}  // namespace
}  // namespace tumbo
