// The data directory's lock between real processes: it excludes a second holder, dies with its
// process however that ends, and serialises writers so none loses another's save.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/storage/DataDirLock.h"
#include "platform/storage/Files.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A child process that takes the lock, tells the parent through a pipe, and then waits for the
// parent (reading the other pipe) or to be killed.
struct Holder {
  pid_t pid = -1;
  int told = -1;     // parent reads one byte once the child holds the lock
  int release = -1;  // parent closes it to let the child exit

  static Holder Start(const std::filesystem::path& dir) {
    int up[2], down[2];
    EXPECT_EQ(::pipe(up), 0);
    EXPECT_EQ(::pipe(down), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(up[0]);
      ::close(down[1]);
      auto lock = DataDirLock::Acquire(dir, milliseconds(0));
      char byte = lock && lock->Held() ? 'y' : 'n';
      if (::write(up[1], &byte, 1) != 1) ::_exit(3);
      ::read(down[0], &byte, 1);  // returns when the parent closes its end
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    Holder h{pid, up[0], down[1]};
    char byte = 0;
    EXPECT_EQ(::read(h.told, &byte, 1), 1);
    EXPECT_EQ(byte, 'y') << "the child could not take the lock";
    return h;
  }
  int Finish() {
    ::close(release);
    ::close(told);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
};

TEST(DataDirLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  testing::TempDir dir;
  Holder other = Holder::Start(dir.Path());
  auto refused = DataDirLock::Acquire(dir.Path(), milliseconds(0));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Error(), DataDirLock::AlreadyRunningMessage(dir.Path()));
  EXPECT_NE(refused.Error().find(dir.Path().string()), std::string::npos);
  // In one process too: the lock belongs to its own opening of the directory.
  other.Finish();
  auto first = DataDirLock::Acquire(dir.Path(), milliseconds(0));
  ASSERT_TRUE(first) << first.Error();
  EXPECT_TRUE(first->Held());
  EXPECT_FALSE(DataDirLock::Acquire(dir.Path(), milliseconds(0)));
  DataDirLock moved = std::move(*first);
  EXPECT_FALSE(DataDirLock::Acquire(dir.Path(), milliseconds(0))) << "a moved lock is still held";
}

TEST(DataDirLock, AKilledHoldersLockNeverBlocks) {
  testing::TempDir dir;
  Holder killed = Holder::Start(dir.Path());
  ASSERT_EQ(::kill(killed.pid, SIGKILL), 0);
  int status = killed.Finish();
  ASSERT_TRUE(WIFSIGNALED(status));
  bool waited = false;
  auto lock = DataDirLock::Acquire(dir.Path(), seconds(30), [&] { waited = true; });
  ASSERT_TRUE(lock) << lock.Error();
  EXPECT_FALSE(waited) << "the kernel dropped the lock with the process: nothing to wait for";
}

TEST(DataDirLock, AWaitingHolderGetsTheLockOnceItIsFree) {
  testing::TempDir dir;
  Holder other = Holder::Start(dir.Path());
  bool waited = false;
  // The holder lets go as soon as this one says it waits; the wait is far longer than needed.
  auto lock = DataDirLock::Acquire(dir.Path(), seconds(60), [&] {
    waited = true;
    other.Finish();
  });
  ASSERT_TRUE(lock) << lock.Error();
  EXPECT_TRUE(waited);
}

// Writers that each read the whole file, add a line and write it back (as every store is saved)
// lose nothing when each round holds the lock: every line of every writer is there at the end.
TEST(DataDirLock, InterleavedWritersLoseNothing) {
  testing::TempDir dir;
  const auto file = dir / "list.txt";
  constexpr int kWriters = 6, kRounds = 20;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      char byte;
      ::read(gate[0], &byte, 1);  // all start together when the parent closes the gate
      for (int r = 0; r < kRounds; ++r) {
        auto lock = DataDirLock::Acquire(dir.Path(), seconds(120));
        if (!lock) ::_exit(2);
        auto bytes = ReadWholeFile(file);
        std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : "";
        text += std::to_string(w) + ":" + std::to_string(r) + "\n";
        if (!WriteFileAtomic(file, text)) ::_exit(3);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t pid : writers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  auto bytes = ReadWholeFile(file);
  ASSERT_TRUE(bytes) << bytes.Error();
  std::set<std::string> lines;
  std::string text(bytes->begin(), bytes->end());
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.insert(text.substr(start, end - start));
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kWriters * kRounds));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kWriters * kRounds);
}

}  // namespace
}  // namespace tumbo
