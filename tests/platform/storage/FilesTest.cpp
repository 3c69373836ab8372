/*
 * Checks the file helpers against real files, links, devices, pipes and killed processes. Two
 * families behave differently and must not be mixed up: ReadWholeFile and WriteFileAtomic serve
 * the program's own stores and refuse special files, while ReadInputFile and WriteOutputFile serve
 * paths a user names and work with devices and pipes too. The other tests cover copies set aside,
 * leftover temporary files and the data directory. Where a case depends on file permissions,
 * running as root is treated separately, because root passes them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/storage/Files.h"
#include "support/ReadyPipe.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

// Reads without the helpers under test, so a fault in them can't hide itself. A file that can't be
// opened gives an empty string, not an error.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Files, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  testing::TempDir dir;
  auto path = dir / "rule.data";
  ASSERT_TRUE(WriteFileAtomic(path, std::string_view("old content")));
  // Shorter than the first content on purpose: writing over the old bytes in place would leave a
  // tail such as "new content".
  ASSERT_TRUE(WriteFileAtomic(path, std::string_view("new")));
  EXPECT_EQ(Slurp(path), "new");
  int files = 0;
  // Counts directory entries; a temporary file left behind would make it 2.
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

TEST(Files, KilledWriterLeavesTheOldOrTheNewFile) {
  testing::TempDir dir;
  auto path = dir / "rule.data";
  // A megabyte each, so that a write takes long enough to be interrupted. Both have the same
  // length, so a mixture can only be noticed by comparing the content.
  std::string oldContent(1 << 20, 'o'), newContent(1 << 20, 'n');
  ASSERT_TRUE(WriteFileAtomic(path, std::string_view(oldContent)));
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Killed once `attempt` writes have finished: in the middle of the next one, or between.
    testing::ReadyPipe ready;
    ASSERT_TRUE(ready.Ok());
    pid_t child = fork();
    // The child never leaves this loop and so never runs the rest of the test; only the signal
    // ends it.
    if (child == 0) {
      for (;;) {
        // Told before each write, so the n-th message means that n - 1 writes are complete.
        ready.Tell();
        (void)WriteFileAtomic(path, std::string_view(attempt % 2 ? newContent : oldContent));
      }
    }
    // With attempt 2 the parent waits for three messages, that is until two writes are done and
    // the third is about to begin.
    ASSERT_TRUE(ready.Await(1 + attempt));
    kill(child, SIGKILL);
    // Waits until the child is really gone; otherwise it might still replace the file while it is
    // being read.
    waitpid(child, nullptr, 0);
    std::string now = Slurp(path);
    EXPECT_TRUE(now == oldContent || now == newContent) << "size " << now.size();
  }
}

TEST(Files, FailedWriteNamesThePathAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  testing::TempDir dir;
  auto path = dir / "rule.data";
  ASSERT_TRUE(WriteFileAtomic(path, std::string_view("keep me")));
  // Takes away write permission on the directory, not the file. The file could still be
  // overwritten in place, so a failure here shows that the write needs to create its replacement
  // next to it.
  chmod(dir.Path().c_str(), 0500);
  Status written = WriteFileAtomic(path, std::string_view("lost"));
  // Restored before the first ASSERT, which would leave the test early and leave a directory whose
  // contents can't be deleted.
  chmod(dir.Path().c_str(), 0700);
  ASSERT_FALSE(written);
  EXPECT_NE(written.Error().find(path.string()), std::string::npos) << written.Error();
  EXPECT_EQ(Slurp(path), "keep me");
}

TEST(Files, KeepAsideNeverOverwritesAnEarlierCopy) {
  testing::TempDir dir;
  auto path = dir / "dice-set.data";
  ASSERT_TRUE(WriteFileAtomic(path, std::string_view("first")));
  auto a = KeepAside(path);
  ASSERT_TRUE(a) << a.Error();
  ASSERT_TRUE(WriteFileAtomic(path, std::string_view("second")));
  // Follows the first call closely, so the name has to be unique even for two copies made within
  // the same moment.
  auto b = KeepAside(path);
  ASSERT_TRUE(b) << b.Error();
  EXPECT_NE(*a, *b);
  EXPECT_EQ(Slurp(*a), "first");
  EXPECT_EQ(Slurp(*b), "second");
  // rfind with position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(a->filename().string().rfind("dice-set.data.corrupt-", 0), 0u);
}

// What is at a path, made fresh in `dir` for one case.
enum class Special { Directory, Fifo, DevNull, SymlinkToFile, DanglingSymlink, Unreadable, HugeSparse };

struct SpecialCase {
  const char* name;
  Special kind;
};

// Both special-file tests below run over this table. A new kind needs a row here, a case in Make,
// and a decision in each of their switches.
const SpecialCase kSpecialCases[] = {
    {"directory", Special::Directory},        {"fifo", Special::Fifo},
    {"device", Special::DevNull},             {"symlink", Special::SymlinkToFile},
    {"dangling symlink", Special::DanglingSymlink}, {"unreadable", Special::Unreadable},
    {"huge sparse file", Special::HugeSparse},
};

// Creates the object for one case. It has to return void because of the ASSERT macros, and a
// failed one leaves only this function, not the calling test.
void Make(const std::filesystem::path& path, Special kind) {
  switch (kind) {
    case Special::Directory: std::filesystem::create_directory(path); break;
    case Special::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    // A link, because creating a device node needs privileges. The device is therefore reached
    // through a link, and must still be recognised by what the link leads to.
    case Special::DevNull: std::filesystem::create_symlink("/dev/null", path); break;
    case Special::SymlinkToFile:
      std::ofstream(path.string() + ".target") << "through the link";
      // The target is relative, so it is resolved in the link's own directory, wherever the
      // temporary directory lies.
      std::filesystem::create_symlink(path.filename().string() + ".target", path);
      break;
    case Special::DanglingSymlink: std::filesystem::create_symlink(path.filename().string() + ".nowhere", path); break;
    case Special::Unreadable:
      std::ofstream(path) << "secret";
      ::chmod(path.c_str(), 0);
      break;
    case Special::HugeSparse: {
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(fd, 0);
      // off_t{100} makes the shift happen in the wide type; 100 << 30 doesn't fit a 32-bit int.
      ASSERT_EQ(::ftruncate(fd, off_t{100} << 30), 0);  // 100 GB of holes: no disk used
      ::close(fd);
      break;
    }
  }
}

// Reading never blocks, never throws, and names the path and what is there.
TEST(Files, ReadingSpecialPathsFailsCleanlyOrReadsThroughLinks) {
  for (const SpecialCase& c : kSpecialCases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    auto path = dir / "rule.data";
    Make(path, c.kind);
    // For the FIFO case nothing is at the other end, so an open that waits for a writer would
    // never return.
    auto bytes = ReadWholeFile(path);
    switch (c.kind) {
      case Special::SymlinkToFile:
        ASSERT_TRUE(bytes) << bytes.Error();
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "through the link");
        break;
      case Special::Unreadable:
        // Mode 0 doesn't stop root, so the read succeeds there. For other users the case falls
        // through and is checked like the remaining failures.
        if (geteuid() == 0) {
          EXPECT_TRUE(bytes) << "root reads any file";
          break;
        }
        [[fallthrough]];
      default:
        ASSERT_FALSE(bytes);
        // The message names the path that was asked for, also when that is a link and the trouble
        // lies at its target.
        EXPECT_NE(bytes.Error().find(path.string()), std::string::npos) << bytes.Error();
    }
    if (c.kind == Special::Directory) {
      EXPECT_NE(bytes.Error().find("is a directory"), std::string::npos) << bytes.Error();
    }
    if (c.kind == Special::Fifo) {
      EXPECT_NE(bytes.Error().find("FIFO"), std::string::npos) << bytes.Error();
    }
    if (c.kind == Special::DevNull) {
      EXPECT_NE(bytes.Error().find("character device"), std::string::npos) << bytes.Error();
    }
    if (c.kind == Special::HugeSparse) {
      EXPECT_NE(bytes.Error().find("more than the 64 MB"), std::string::npos) << bytes.Error();
    }
  }
}

// Stores are only ever regular files: anything else is refused and stays exactly as it was.
TEST(Files, StoreWritesRefuseSpecialFilesAndWriteThroughLinks) {
  for (const SpecialCase& c : kSpecialCases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    auto path = dir / "rule.data";
    Make(path, c.kind);
    Status written = WriteFileAtomic(path, std::string_view("new"));
    switch (c.kind) {
      case Special::Directory:
      case Special::Fifo:
      case Special::DevNull:
        ASSERT_FALSE(written);
        EXPECT_NE(written.Error().find("not a regular file"), std::string::npos) << written.Error();
        // An error alone isn't enough: a rename over the path would have turned it into a regular
        // file.
        EXPECT_NE(KindOf(path), FileKind::Regular) << "the special file is still there";
        break;
      case Special::SymlinkToFile:
      case Special::DanglingSymlink:
        // A dangling link counts as writable: the missing target is created, and reading through
        // the link then finds the new content.
        ASSERT_TRUE(written) << written.Error();
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link is kept, its target replaced";
        EXPECT_EQ(Slurp(path), "new");
        break;
      case Special::Unreadable:
      case Special::HugeSparse:
        // Replacing a file needs rights on its directory, not on the file, so mode 0 is no
        // obstacle. The old mode isn't carried over either, or a user other than root couldn't
        // read the result back. For the sparse file, the exact match shows that its old size is
        // gone.
        ASSERT_TRUE(written) << written.Error();
        EXPECT_EQ(Slurp(path), "new");
        break;
    }
  }
}

// Outputs the user names: special files are written into, never replaced.
TEST(Files, OutputsAreWrittenIntoDevicesAndPipes) {
  testing::TempDir dir;
  EXPECT_TRUE(WriteOutputFile("/dev/null", std::string_view("gone")));
  // Opening /dev/full works and writing to it reports a full disk, so this tests that a failure
  // during the write is passed on.
  Status full = WriteOutputFile("/dev/full", std::string_view("no room"));
  ASSERT_FALSE(full);
  EXPECT_NE(full.Error().find("No space left"), std::string::npos) << full.Error();
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full is still a device";

  auto fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // A FIFO needs both ends open at once, so the reader runs on its own thread. Its Slurp ends when
  // the writer closes the pipe.
  std::thread reader([&] { received = Slurp(fifo); });
  EXPECT_TRUE(WriteOutputFile(fifo, std::string_view("through the pipe")));
  // Must come before the comparison: until then the other thread may still be assigning the
  // string.
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_EQ(KindOf(fifo), FileKind::Fifo);

  Status intoDir = WriteOutputFile(dir.Path(), std::string_view("x"));
  ASSERT_FALSE(intoDir);
  EXPECT_NE(intoDir.Error().find("is a directory"), std::string::npos);

  std::ofstream(dir / "target.json") << "old";
  std::filesystem::create_symlink("target.json", dir / "link.json");
  ASSERT_TRUE(WriteOutputFile(dir / "link.json", std::string_view("new")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.json"));
  EXPECT_EQ(Slurp(dir / "target.json"), "new");
}

TEST(Files, InputsMayBePipesButAreCapped) {
  // /dev/zero never ends and has no size to ask for, so the limit has to be enforced on the bytes
  // actually read.
  auto zeros = ReadInputFile("/dev/zero", 1 << 20);
  ASSERT_FALSE(zeros);
  EXPECT_NE(zeros.Error().find("more than 1 MB"), std::string::npos) << zeros.Error();
  // ReadWholeFile refuses this same device; as an input it is simply empty.
  auto empty = ReadInputFile("/dev/null", 1 << 20);
  ASSERT_TRUE(empty) << empty.Error();
  EXPECT_TRUE(empty->empty());
  testing::TempDir dir;
  auto asDir = ReadInputFile(dir.Path(), 1 << 20);
  ASSERT_FALSE(asDir);
  EXPECT_NE(asDir.Error().find("directory"), std::string::npos);
}

TEST(Files, StaleTemporaryFilesOfDeadProcessesAreRemoved) {
  testing::TempDir dir;
  pid_t child = fork();
  if (child == 0) _exit(0);
  // Reaping matters: until then the dead child keeps its pid, and a check such as kill(pid, 0)
  // would still find it.
  waitpid(child, nullptr, 0);  // a pid that no longer runs
  const auto dead = dir / ("rule.data.tmp-" + std::to_string(child));
  // The parent of the test process is running, so its pid stands for a writer that is still at
  // work.
  const auto alive = dir / ("prefs.data.tmp-" + std::to_string(getppid()));
  std::ofstream(dead) << "half";
  std::ofstream(alive) << "being written";
  std::ofstream(dir / "notes.tmp-abc") << "not ours";
  // The result is the number removed. Only the dead pid's file goes; "abc" is no pid, so that file
  // is left alone.
  EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), 1);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(alive));
  EXPECT_TRUE(std::filesystem::exists(dir / "notes.tmp-abc"));
}

TEST(Files, CopyAsideKeepsTheOriginalAndReusesAnEqualCopy) {
  testing::TempDir dir;
  auto path = dir / "rule.data";
  std::ofstream(path) << "partly good";
  auto first = CopyAside(path);
  ASSERT_TRUE(first) << first.Error();
  // Nothing changed since the first copy, so the same path comes back. Repeated starts with one
  // damaged file therefore don't pile up copies.
  auto again = CopyAside(path);
  ASSERT_TRUE(again) << again.Error();
  EXPECT_EQ(*first, *again) << "no second copy of the same content";
  EXPECT_EQ(Slurp(path), "partly good");
  EXPECT_EQ(Slurp(*first), "partly good");
}

TEST(Files, ReadOnlyDataDirectoryIsNotCreated) {
  testing::TempDir dir;
  DataDir::Set(dir / "absent");
  // With read-only access an absent directory is no error, and it must not be created as a side
  // effect.
  EXPECT_TRUE(DataDir::Ensure(DataAccess::ReadOnly));
  EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
  std::ofstream(dir / "file") << "x";
  DataDir::Set(dir / "file");
  Status notDir = DataDir::Ensure(DataAccess::ReadOnly);
  ASSERT_FALSE(notDir);
  EXPECT_NE(notDir.Error().find("not a directory"), std::string::npos);
  // The directory is shared by the whole process, so it is reset here to keep later tests from
  // inheriting this one.
  DataDir::Set({});
}

}  // namespace
}  // namespace tumbo
