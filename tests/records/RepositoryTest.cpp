/*
 * Runs the rule and dice set repositories against real files in a temporary directory. The tests
 * save a list, or put something else at the store's path, then load and look at both the result
 * and the files left behind. Two outcomes are kept apart: a file that cannot be read fails the
 * load and is moved aside, while single records that fail the checks are skipped and the file is
 * copied. The data directory is a process-wide setting that the fixture sets before each test and
 * clears afterwards.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <limits>
#include <fstream>
#include <thread>

#include "platform/log/Log.h"
#include "platform/storage/Files.h"
#include "records/Repository.h"
#include "support/ReadyPipe.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

class RepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override { DataDir::Set(_dir.Path()); }
  void TearDown() override { DataDir::Set({}); }

  // Sound rules, each for its own trigger and dice count (at most 24).
  static std::vector<RulePtr> Rules(int count) {
    // Dice counts run from 1 to 6 and the trigger moves on every six rules, so 24 pairs differ and
    // rule 24 would repeat rule 0. For i = 8 this gives a SumRule with 3 dice, sum 4 and trigger
    // 1. The pairs must differ because loading skips a rule that repeats an earlier pair.
    std::vector<RulePtr> rules;
    for (int i = 0; i < count; ++i) {
      RulePtr r = MakeRule(i % 2 ? RuleClass::CombinationRule : RuleClass::SumRule);
      r->numberOfDice = 1 + i % 6;
      r->trigger = static_cast<Trigger>((i / 6) % 4);
      r->rule = i % 2 ? Rule::Combination : Rule::Sum;
      if (auto* c = dynamic_cast<BaseCombinationRule*>(r.get())) c->combination = {1};
      if (auto* sum = dynamic_cast<BaseSumRule*>(r.get())) sum->sum = r->numberOfDice + 1;
      rules.push_back(r);
    }
    return rules;
  }

  // Matches by prefix, since the rest of the name is chosen by the repository. Directory order is
  // unspecified, so callers check the count before using an element.
  std::vector<std::filesystem::path> CorruptCopies() const {
    std::vector<std::filesystem::path> found;
    for (auto& e : std::filesystem::directory_iterator(_dir.Path()))
      if (e.path().filename().string().starts_with("rule.data.corrupt-")) found.push_back(e.path());
    return found;
  }

  // Created with the fixture, before SetUp, and removed after TearDown, so the directory exists
  // for as long as DataDir points at it. Each test has a fixture of its own and starts with an
  // empty directory.
  testing::TempDir _dir;
};

TEST_F(RepositoryTest, FreshInstallLoadsEmptyAndCreatesNoFile) {
  RuleRepository repo;
  EXPECT_EQ(repo.GetFilePath(), "/rule.data");
  EXPECT_EQ(DiceSetRepository().GetFilePath(), "/dice-set.data");
  // The leading slash must not reach the path join: appending "/rule.data" to a
  // std::filesystem::path would replace the directory.
  EXPECT_EQ(repo.FullPath(), _dir.Path() / "rule.data");
  auto loaded = repo.LoadAll();
  ASSERT_TRUE(loaded) << loaded.Error();
  EXPECT_TRUE(loaded->items.empty());
  EXPECT_FALSE(std::filesystem::exists(repo.FullPath()));
}

TEST_F(RepositoryTest, SaveThenLoadKeepsOrderAndCanSaveAgain) {
  RuleRepository repo;
  ASSERT_TRUE(repo.SaveAll({}));
  // An empty list is still written as a full stream of 122 bytes; the file is not removed.
  EXPECT_EQ(std::filesystem::file_size(repo.FullPath()), 122u);
  auto rules = Rules(5);
  ASSERT_TRUE(repo.SaveAll(rules));
  auto loaded = repo.LoadAll();
  ASSERT_TRUE(loaded) << loaded.Error();
  ASSERT_EQ(loaded->items.size(), 5u);
  EXPECT_TRUE(loaded->skipped.empty());
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(SameContents(*loaded->items[i], *rules[i]));
  EXPECT_TRUE(repo.SaveAll(loaded->items));
}

TEST_F(RepositoryTest, UnreadableFileIsKeptAsideBeforeTheNextSave) {
  RuleRepository repo;
  ASSERT_TRUE(repo.SaveAll(Rules(3)));
  // Three references end the root array at 121 + 15 = 136 bytes, and the first class description
  // runs 78 bytes further to 214, so 200 cuts through it.
  std::filesystem::resize_file(repo.FullPath(), 200);  // cut short inside the first record
  std::string original;
  {
    std::ifstream in(repo.FullPath(), std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), {});
  }

  auto loaded = repo.LoadAll();
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.Error().find(repo.FullPath().string() + ": offset 0x"), std::string::npos) << loaded.Error();
  EXPECT_NE(loaded.Error().find("kept as " + repo.FullPath().string() + ".corrupt-"), std::string::npos)
      << loaded.Error();
  // The file was moved, not copied, so the next save cannot overwrite the only copy.
  EXPECT_FALSE(std::filesystem::exists(repo.FullPath()));

  ASSERT_TRUE(repo.SaveAll({}));
  auto copies = CorruptCopies();
  ASSERT_EQ(copies.size(), 1u);
  std::ifstream in(copies[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);
}

TEST_F(RepositoryTest, ReadOnlyLoadLeavesAnUnreadableFileInPlace) {
  RuleRepository repo;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load.
  std::ofstream(repo.FullPath()) << "not a rule file";
  auto loaded = repo.LoadAll(LoadMode::ReadOnly);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(std::filesystem::exists(repo.FullPath()));
  EXPECT_TRUE(CorruptCopies().empty());
}

TEST_F(RepositoryTest, FailedSaveLeavesTheOldFile) {
  RuleRepository repo;
  ASSERT_TRUE(repo.SaveAll(Rules(2)));
  // A directory in the way of the temporary file makes the write fail.
  std::filesystem::path tmp = repo.FullPath();
  // Has to match the name the repository gives its temporary file, the store's path plus ".tmp-"
  // and the process id. With another name the save would succeed and the test would fail.
  tmp += ".tmp-" + std::to_string(::getpid());
  std::filesystem::create_directory(tmp);
  Status saved = repo.SaveAll(Rules(4));
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.Error().find("rule.data"), std::string::npos) << saved.Error();
  auto loaded = repo.LoadAll();
  ASSERT_TRUE(loaded) << loaded.Error();
  EXPECT_EQ(loaded->items.size(), 2u);
}

// A process killed at any moment of a save leaves the old or the new list, never neither.
TEST_F(RepositoryTest, KillDuringSaveLeavesOldOrNewFile) {
  RuleRepository repo;
  const auto oldRules = Rules(3);
  ASSERT_TRUE(repo.SaveAll(oldRules));
  // The two lists differ in length, 3 and 24, so the size alone tells which one survived.
  const auto newRules = Rules(24);
  for (int round = 0; round < 12; ++round) {
    // Killed once `round` saves have finished: in the middle of the next one, or between.
    testing::ReadyPipe ready;
    ASSERT_TRUE(ready.Ok());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run on into the rest of the test. It saves
      // the new list on even turns and the old one on odd turns, reporting before each save.
      for (int i = 0;; ++i) {
        ready.Tell();
        (void)repo.SaveAll(i % 2 ? oldRules : newRules);
      }
    }
    // Report 1 + round comes just before save number `round`, counted from 0, so each round kills
    // the child at a different point in the sequence.
    ASSERT_TRUE(ready.Await(1 + round));
    ::kill(child, SIGKILL);
    // Waiting for the child ensures that it is gone and writes nothing more while the parent
    // loads.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Read-only, so a damaged file would be reported and stay in place for the next rounds to see.
    auto loaded = repo.LoadAll(LoadMode::ReadOnly);
    ASSERT_TRUE(loaded) << "round " << round << ": " << loaded.Error();
    EXPECT_TRUE(loaded->items.size() == 3u || loaded->items.size() == 24u) << loaded->items.size();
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
    // The blues run from 0 to 5 / 5 = 1, which stays inside the range the reader accepts.
    m->secondaryColor = MakeColor(0, 0, static_cast<float>(i) / 5.0f);
    set->diceMaterials.push_back(m);
  }
  ASSERT_TRUE(repo.SaveAll({set}));
  auto loaded = repo.LoadAll();
  ASSERT_TRUE(loaded) << loaded.Error();
  ASSERT_EQ(loaded->items.size(), 1u);
  EXPECT_EQ(loaded->items[0]->diceMaterials[5]->secondaryColor->b, 1.0f);
  EXPECT_EQ(loaded->items[0]->diceMaterials[0]->primaryColor, loaded->items[0]->diceMaterials[4]->primaryColor);
}

// The reader applies the same record checks as an import: a stored record that fails them is
// skipped with a log line, the rest load, and the file as it was is copied aside before any save.
TEST_F(RepositoryTest, StoredRecordsFailingTheChecksAreSkippedAndTheFileIsCopiedAside) {
  RuleRepository repo;
  auto rules = Rules(3);
  RulePtr huge = MakeRule(RuleClass::SumRule);
  huge->rule = Rule::Sum;
  huge->numberOfDice = 1000000000;
  huge->trigger = Trigger::RightTop;
  RulePtr twin = CloneRule(*rules[0]);  // same trigger and dice count as the first
  // The stored order becomes first rule, huge, second, third, twin. Messages number records by
  // their place in the file, counting skipped ones, so huge is rule 2 and twin is rule 5, a repeat
  // of rule 1. Of two rules with one trigger and dice count, the earlier stays.
  rules.insert(rules.begin() + 1, huge);
  rules.push_back(twin);
  ASSERT_TRUE(repo.SaveAll(rules));
  const std::string original = [&] {
    std::ifstream in(repo.FullPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  // Has to exist before the load, whose log lines it collects.
  LogCapture log;
  auto loaded = repo.LoadAll();
  ASSERT_TRUE(loaded) << loaded.Error();
  ASSERT_EQ(loaded->items.size(), 3u);
  ASSERT_EQ(loaded->skipped.size(), 2u);
  EXPECT_EQ(loaded->skipped[0], "rule 2 (SumRule): numberOfDice 1000000000 is outside 1 to 6");
  EXPECT_NE(loaded->skipped[1].find("rule 5 (SumRule): same trigger LeftBottom and dice count 1 as rule 1"),
            std::string::npos)
      << loaded->skipped[1];
  EXPECT_TRUE(log.HasSubstring("skipped rule 2 (SumRule)"));
  ASSERT_TRUE(loaded->keptAs);
  ASSERT_TRUE(repo.SaveAll(loaded->items));
  std::ifstream in(*loaded->keptAs, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original) << "the skipped records survive the save";

  // Loading again before any save adds no second copy; a read-only load makes none at all.
  EXPECT_EQ(repo.LoadAll()->keptAs, std::nullopt) << "the saved file has nothing to skip";
  EXPECT_EQ(CorruptCopies().size(), 1u);
}

TEST_F(RepositoryTest, DiceSetsWithBadColoursAreSkipped) {
  DiceSetRepository repo;
  auto good = std::make_shared<DiceSet>();
  auto bad = std::make_shared<DiceSet>();
  for (int i = 0; i < kDiceInSet; ++i) {
    auto m = std::make_shared<DiceMaterial>();
    m->primaryColor = m->secondaryColor = MakeColor(0.5f, 0.5f, 0.5f);
    good->diceMaterials.push_back(m);
    // Copies the material but shares its colours; giving n another colour below leaves the good
    // set as it was.
    auto n = std::make_shared<DiceMaterial>(*m);
    // Every comparison with NaN is false, so a test for "below 0 or above 1" would let it through.
    // Index 2 is reported as material 3, and both bad channels are named.
    if (i == 2) n->secondaryColor = MakeColor(std::numeric_limits<float>::quiet_NaN(), 0, 2);
    bad->diceMaterials.push_back(n);
  }
  ASSERT_TRUE(repo.SaveAll({bad, good}));
  auto loaded = repo.LoadAll(LoadMode::ReadOnly);
  ASSERT_TRUE(loaded) << loaded.Error();
  ASSERT_EQ(loaded->items.size(), 1u);
  ASSERT_EQ(loaded->skipped.size(), 1u);
  EXPECT_EQ(loaded->skipped[0],
            "dice set 1: material 3: secondaryColor red nan is not from 0 to 1; material 3: secondaryColor blue 2 is "
            "not from 0 to 1");
  EXPECT_FALSE(loaded->keptAs) << "read-only loads copy nothing";
}

// Anything but a regular file at the store's path is reported, left alone and never saved over.
TEST_F(RepositoryTest, SpecialFileAtTheStorePathIsLeftAloneAndNeverSavedOver) {
  RuleRepository repo;
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "fifo" : "directory");
    if (fifo)
      ASSERT_EQ(::mkfifo(repo.FullPath().c_str(), 0600), 0);
    else
      std::filesystem::create_directory(repo.FullPath());
    // Opening a FIFO for reading waits for a writer, so the kind of file has to be checked before
    // it is opened.
    auto loaded = repo.LoadAll();  // must not block
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find(fifo ? "is a FIFO (named pipe), not a regular file" : "is a directory, not a regular file"),
              std::string::npos)
        << loaded.Error();
    // A save that renamed its temporary file over the path would silently replace the FIFO.
    EXPECT_FALSE(repo.SaveAll(Rules(1)));
    EXPECT_EQ(KindOf(repo.FullPath()), fifo ? FileKind::Fifo : FileKind::Directory);
    EXPECT_TRUE(CorruptCopies().empty());
    // Clears the path so that the next turn can create the other kind there.
    std::filesystem::remove(repo.FullPath());
  }
}

TEST_F(RepositoryTest, ReadOnlyDataDirectoryNeverKeepsAsideOrSaves) {
  RuleRepository repo;
  std::ofstream(repo.FullPath()) << "garbage";
  // This setting is global and TearDown does not reset it. The checks up to the reset use EXPECT,
  // which carries on after a failure, so the reset is reached and later tests can write.
  DataDir::SetReadOnly(true);
  EXPECT_FALSE(repo.LoadAll(LoadMode::KeepAsideUnreadable));
  EXPECT_FALSE(repo.SaveAll(Rules(1)));
  DataDir::SetReadOnly(false);
  EXPECT_TRUE(CorruptCopies().empty());
  EXPECT_TRUE(std::filesystem::exists(repo.FullPath()));
}

}  // namespace
}  // namespace tumbo
