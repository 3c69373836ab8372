/*
 * Exercises the rule and dice set repositories against real files in a temporary directory. The
 * tests save a list, damage or block the file where the case needs it, then load and compare.
 * SaveAll reports a failure as an optional error text, while LoadAll returns the items together
 * with an error and the path of a copy kept aside. The data directory is process-wide state, so
 * the fixture points it at a new directory before each test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/storage/Files.h"
#include "rules/Repository.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

class RepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override { DataDir::Set(_dir.Path()); }
  void TearDown() override { DataDir::Set({}); }

  // Odd indexes become combination rules with 2, 4 or 6 dice, so the two faces fit every dice
  // count used. The item at index 7, for example, gets 1 + 7 % 6 = 2 dice and trigger value 7 % 4
  // = 3.
  static std::vector<RulePtr> Rules(int count) {
    std::vector<RulePtr> rules;
    for (int i = 0; i < count; ++i) {
      RulePtr r = MakeRule(i % 2 ? RuleClass::CombinationRule : RuleClass::SumRule);
      r->numberOfDice = 1 + i % 6;
      r->trigger = static_cast<Trigger>(i % 4);
      if (auto* c = dynamic_cast<BaseCombinationRule*>(r.get())) c->combination = {1, 2};
      rules.push_back(r);
    }
    return rules;
  }

  std::vector<std::filesystem::path> CorruptCopies() const {
    std::vector<std::filesystem::path> found;
    for (auto& e : std::filesystem::directory_iterator(_dir.Path()))
      if (e.path().filename().string().starts_with("rule.data.corrupt-")) found.push_back(e.path());
    return found;
  }

  testing::TempDir _dir;
};

TEST_F(RepositoryTest, FreshInstallLoadsEmptyAndCreatesNoFile) {
  RuleRepository repo;
  EXPECT_EQ(repo.GetFilePath(), "/rule.data");
  EXPECT_EQ(DiceSetRepository().GetFilePath(), "/dice-set.data");
  // GetFilePath starts with a slash, and std::filesystem drops the left side when an absolute path
  // is joined to it. The check pins that FullPath still ends up inside the data directory.
  EXPECT_EQ(repo.FullPath(), _dir.Path() / "rule.data");
  auto loaded = repo.LoadAll();
  EXPECT_TRUE(loaded.ok());
  EXPECT_TRUE(loaded.items.empty());
  EXPECT_FALSE(std::filesystem::exists(repo.FullPath()));
}

TEST_F(RepositoryTest, SaveThenLoadKeepsOrderAndCanSaveAgain) {
  RuleRepository repo;
  ASSERT_EQ(repo.SaveAll({}), std::nullopt);
  // An empty list is stored as a real file of 122 bytes, which tells it apart from a fresh
  // install.
  EXPECT_EQ(std::filesystem::file_size(repo.FullPath()), 122u);
  auto rules = Rules(5);
  ASSERT_EQ(repo.SaveAll(rules), std::nullopt);
  auto loaded = repo.LoadAll();
  ASSERT_TRUE(loaded.ok()) << *loaded.error;
  ASSERT_EQ(loaded.items.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(SameContents(*loaded.items[i], *rules[i]));
  EXPECT_EQ(repo.SaveAll(loaded.items), std::nullopt);
}

TEST_F(RepositoryTest, UnreadableFileIsKeptAsideBeforeTheNextSave) {
  RuleRepository repo;
  ASSERT_EQ(repo.SaveAll(Rules(3)), std::nullopt);
  std::filesystem::resize_file(repo.FullPath(), 200);  // cut short inside the first record
  std::string original;
  {
    // The damaged bytes must be read before LoadAll, which in its default mode moves the file
    // away.
    std::ifstream in(repo.FullPath(), std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), {});
  }

  auto loaded = repo.LoadAll();
  ASSERT_FALSE(loaded.ok());
  EXPECT_TRUE(loaded.items.empty());
  EXPECT_NE(loaded.error->find(repo.FullPath().string() + ": offset 0x"), std::string::npos) << *loaded.error;
  ASSERT_TRUE(loaded.keptAs);
  EXPECT_NE(loaded.error->find("kept as " + loaded.keptAs->string()), std::string::npos) << *loaded.error;
  EXPECT_FALSE(std::filesystem::exists(repo.FullPath()));

  // The name is free again, so this save creates a new file. The copy must keep the damaged bytes
  // unchanged.
  ASSERT_EQ(repo.SaveAll({}), std::nullopt);
  auto copies = CorruptCopies();
  ASSERT_EQ(copies.size(), 1u);
  std::ifstream in(copies[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);
}

TEST_F(RepositoryTest, ReadOnlyLoadLeavesAnUnreadableFileInPlace) {
  RuleRepository repo;
  std::ofstream(repo.FullPath()) << "not a rule file";
  auto loaded = repo.LoadAll(LoadMode::ReadOnly);
  EXPECT_FALSE(loaded.ok());
  EXPECT_FALSE(loaded.keptAs);
  EXPECT_TRUE(std::filesystem::exists(repo.FullPath()));
  EXPECT_TRUE(CorruptCopies().empty());
}

TEST_F(RepositoryTest, FailedSaveLeavesTheOldFile) {
  RuleRepository repo;
  ASSERT_EQ(repo.SaveAll(Rules(2)), std::nullopt);
  // A directory in the way of the temporary file makes the write fail.
  std::filesystem::path tmp = repo.FullPath();
  // The name must match the one SaveAll builds in this same process: with pid 42 it is
  // rule.data.tmp-42.
  tmp += ".tmp-" + std::to_string(::getpid());
  std::filesystem::create_directory(tmp);
  auto error = repo.SaveAll(Rules(4));
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("rule.data"), std::string::npos) << *error;
  auto loaded = repo.LoadAll();
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.items.size(), 2u);
}

// A process killed at any moment of a save leaves the old or the new list, never neither.
TEST_F(RepositoryTest, KillDuringSaveLeavesOldOrNewFile) {
  RuleRepository repo;
  const auto oldRules = Rules(3);
  ASSERT_EQ(repo.SaveAll(oldRules), std::nullopt);
  const auto newRules = Rules(40);
  for (int round = 0; round < 12; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves until it is killed. If it left this loop, it would run the rest of the
      // tests as a second process.
      for (;;) {
        (void)repo.SaveAll(newRules);
        (void)repo.SaveAll(oldRules);
      }
    }
    // The wait grows from 300 to 8000 microseconds over the 12 rounds, so the kill lands at
    // different points of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(300 + 700 * round));
    ::kill(child, SIGKILL);
    // Waiting for the child ensures that no save is still running when the file is loaded, and
    // leaves no zombie process.
    int status = 0;
    ::waitpid(child, &status, 0);
    auto loaded = repo.LoadAll(LoadMode::ReadOnly);
    ASSERT_TRUE(loaded.ok()) << "round " << round << ": " << *loaded.error;
    EXPECT_TRUE(loaded.items.size() == 3u || loaded.items.size() == 40u) << loaded.items.size();
  }
}

TEST_F(RepositoryTest, DiceSetsRoundTripThroughTheirFile) {
  DiceSetRepository repo;
  auto set = std::make_shared<DiceSet>();
  ColorPtr red = MakeColor(1, 0, 0);
  for (int i = 0; i < kDiceInSet; ++i) {
    auto m = std::make_shared<DiceMaterial>();
    m->effect = DiceEffect::Glass;
    m->primaryColor = red;
    // Blue runs from 0 in steps of 0.2, so index 5 gets exactly 1.0, which the exact comparison
    // below relies on.
    m->secondaryColor = MakeColor(0, 0, static_cast<float>(i) / 5.0f);
    set->diceMaterials.push_back(m);
  }
  ASSERT_EQ(repo.SaveAll({set}), std::nullopt);
  auto loaded = repo.LoadAll();
  ASSERT_TRUE(loaded.ok()) << *loaded.error;
  ASSERT_EQ(loaded.items.size(), 1u);
  EXPECT_EQ(loaded.items[0]->diceMaterials[5]->secondaryColor->b, 1.0f);
  // This compares pointers, not channels: materials that shared one colour object must share one
  // again after loading.
  EXPECT_EQ(loaded.items[0]->diceMaterials[0]->primaryColor, loaded.items[0]->diceMaterials[4]->primaryColor);
}

}  // namespace
}  // namespace tumbo
