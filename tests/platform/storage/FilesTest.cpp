#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/storage/Files.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Files, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  testing::TempDir dir;
  auto path = dir / "rule.data";
  ASSERT_FALSE(WriteFileAtomic(path, std::string_view("old content")));
  ASSERT_FALSE(WriteFileAtomic(path, std::string_view("new")));
  EXPECT_EQ(Slurp(path), "new");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

TEST(Files, KilledWriterLeavesTheOldOrTheNewFile) {
  testing::TempDir dir;
  auto path = dir / "rule.data";
  std::string oldContent(1 << 20, 'o'), newContent(1 << 20, 'n');
  ASSERT_FALSE(WriteFileAtomic(path, std::string_view(oldContent)));
  for (int attempt = 0; attempt < 5; ++attempt) {
    pid_t child = fork();
    if (child == 0) {
      for (;;) WriteFileAtomic(path, std::string_view(attempt % 2 ? newContent : oldContent));
    }
    usleep(2000 + 3000 * attempt);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::string now = Slurp(path);
    EXPECT_TRUE(now == oldContent || now == newContent) << "size " << now.size();
  }
}

TEST(Files, FailedWriteNamesThePathAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  testing::TempDir dir;
  auto path = dir / "rule.data";
  ASSERT_FALSE(WriteFileAtomic(path, std::string_view("keep me")));
  chmod(dir.Path().c_str(), 0500);
  auto error = WriteFileAtomic(path, std::string_view("lost"));
  chmod(dir.Path().c_str(), 0700);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(path.string()), std::string::npos) << *error;
  EXPECT_EQ(Slurp(path), "keep me");
}

TEST(Files, KeepAsideNeverOverwritesAnEarlierCopy) {
  testing::TempDir dir;
  auto path = dir / "dice-set.data";
  std::string error;
  ASSERT_FALSE(WriteFileAtomic(path, std::string_view("first")));
  auto a = KeepAside(path, &error);
  ASSERT_TRUE(a) << error;
  ASSERT_FALSE(WriteFileAtomic(path, std::string_view("second")));
  auto b = KeepAside(path, &error);
  ASSERT_TRUE(b) << error;
  EXPECT_NE(*a, *b);
  EXPECT_EQ(Slurp(*a), "first");
  EXPECT_EQ(Slurp(*b), "second");
  EXPECT_EQ(a->filename().string().rfind("dice-set.data.corrupt-", 0), 0u);
}

}  // namespace
}  // namespace tumbo
