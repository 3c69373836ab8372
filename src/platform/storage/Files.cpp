/*
 * Locates and prepares the data directory, reads files up to a size limit, and replaces files so
 * that a failed write leaves the old content in place. A write first resolves its path with
 * WriteTarget; for a regular or missing target the bytes go to a temporary file beside it, which
 * FinishTemporary flushes and renames over the target. Devices and pipes that a caller may write
 * to are written directly. OutputFile spreads the same path over Open, Write and Commit. The
 * directory override and the read-only flag are process-wide state.
 */
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <utility>

namespace tumbo {
namespace {

std::optional<std::filesystem::path>& Override() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

bool& ReadOnlyFlag() {
  static bool readOnly = false;
  return readOnly;
}

// The default argument is evaluated at each call, so Errno() must come before any other call that
// can change errno. Where a close lies between, its saved error number is passed in.
std::string Errno(int err = errno) { return std::strerror(err); }

// SQLite's longest file path on Unix, and the longest name it is asked to open in the directory.
constexpr std::size_t kMaxStorePath = 512;
// With these 20 characters and a separator, 491 bytes are left for the absolute directory path
// that Ensure checks.
constexpr std::string_view kLongestStoreName = "prefs.sqlite-journal";

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISCHR(mode)) return FileKind::CharDevice;
  if (S_ISBLK(mode)) return FileKind::BlockDevice;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

std::string NotRegular(const std::filesystem::path& path, FileKind kind) {
  return path.string() + " is " + std::string(DescribeKind(kind)) + ", not a regular file";
}

// Rounds up in units of 2^20 bytes, so a file one byte over a 1 MB limit is shown as 2 MB and not
// as 1 MB.
std::string Megabytes(std::uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

// Owns a descriptor for one scope. The destructor closes it without reporting, so code that wrote
// through it calls Close to learn of a late write error. Close forgets the number first, which
// keeps the destructor from closing it again.
class Fd {
 public:
  explicit Fd(int fd) : _fd(fd) {}
  ~Fd() {
    if (_fd >= 0) ::close(_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int Get() const { return _fd; }
  /// Closes now; returns the close error, 0 on success.
  int Close() {
    int fd = _fd;
    _fd = -1;
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int _fd;
};

// Reads from `fd` until end of file or more than `maxBytes`.
Result<std::vector<std::uint8_t>> ReadAll(int fd, const std::filesystem::path& path, std::uint64_t expected,
                                          std::uint64_t maxBytes) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(expected, maxBytes) + 1));
    std::uint8_t buf[1 << 16];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Failure{"cannot read " + path.string() + ": " + Errno()};
      }
      if (n == 0) break;
      bytes.insert(bytes.end(), buf, buf + n);
      // Checked after each block, because a file can grow after its size was taken and a pipe has
      // none. Exactly maxBytes still pass.
      if (bytes.size() > maxBytes)
        return Failure{path.string() + " holds more than " + Megabytes(maxBytes) + "; it is not read"};
    }
  } catch (const std::bad_alloc&) {
    return Failure{"cannot read " + path.string() + ": not enough memory"};
  }
  return bytes;
}

// write() may take fewer bytes than asked: if 60 of 100 go out, the next turn starts at offset 60
// with 40 left. The Failure holds the bare system text; the callers put the path in front.
Status WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure{Errno()};
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// Gives for example roll.txt.tmp-42 for process 42. The shared directory keeps the rename within
// one file system, and the id lets RemoveStaleTempFiles see whether the writer still runs. Two
// unfinished writes to one target in the same process would share this name, so they must not
// overlap.
std::filesystem::path TemporaryFor(const std::filesystem::path& target) {
  std::filesystem::path tmp = target;
  tmp += ".tmp-" + std::to_string(::getpid());
  return tmp;
}

// O_TRUNC starts afresh over a leftover of the same name. O_NOFOLLOW makes the open fail if a
// symbolic link sits there, instead of writing to where it points.
int OpenTemporary(const std::filesystem::path& tmp) {
  return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
}

// The end of a write through a temporary file whose bytes are all written: flush to disk, close,
// rename over `target`. On failure the temporary file is removed and the target untouched.
Status FinishTemporary(Fd& fd, const std::filesystem::path& tmp, const std::filesystem::path& target,
                       const std::filesystem::path& named) {
  // `named` is the path the caller gave and serves the messages, while `target` may be where its
  // links lead.
  auto fail = [&](const std::string& what) {
    fd.Close();
    ::unlink(tmp.c_str());
    return Failure{"cannot write " + named.string() + ": " + what};
  };
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // an incomplete file.
  if (::fsync(fd.Get()) != 0) return fail("flush to disk failed: " + Errno());
  if (int err = fd.Close(); err != 0) return fail("close failed: " + Errno(err));
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    std::string message = "cannot replace " + named.string() + ": " + Errno();
    ::unlink(tmp.c_str());
    return Failure{message};
  }
  // Make the rename itself durable.
  Fd dir(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new content is already in place here, so a directory that cannot be opened or synced does
  // not turn the write into a failure.
  if (dir.Get() >= 0) ::fsync(dir.Get());
  DataDir::Persist();
  return {};
}

// Temporary file, flush, rename over `target` (a regular file or nothing).
Status ReplaceAtomically(const std::filesystem::path& target, const std::filesystem::path& named,
                         std::span<const std::uint8_t> bytes) {
  const std::filesystem::path tmp = TemporaryFor(target);
  Fd fd(OpenTemporary(tmp));
  if (fd.Get() < 0) return Failure{"cannot write " + named.string() + ": " + Errno()};
  if (Status written = WriteAll(fd.Get(), bytes); !written) {
    fd.Close();
    ::unlink(tmp.c_str());
    return Failure{"cannot write " + named.string() + ": " + written.Error()};
  }
  return FinishTemporary(fd, tmp, target, named);
}

// Where a write to `path` goes: a regular file by its real path (so the temporary file is made
// next to the link's target), anything else that exists by the path itself (opening it follows
// links such as /dev/stdout -> /proc/self/fd/1 -> pipe), a missing path or dangling link by the
// path the links lead to.
std::pair<std::filesystem::path, FileKind> WriteTarget(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {ResolveLinks(path), FileKind::Missing};
  FileKind kind = KindOfMode(st.st_mode);
  if (kind != FileKind::Regular) return {path, kind};
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(path, ec);
  return {ec ? ResolveLinks(path) : real, kind};
}

}  // namespace

// The first that applies wins: the directory given to Set, XDG_DATA_HOME, HOME, then the current
// directory. A variable that is set but empty counts as unset.
std::filesystem::path DataDir::Path() {
  if (Override()) return *Override();
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tumbo";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "tumbo";
}

void DataDir::Set(std::filesystem::path dir) { Override() = std::move(dir); }
void DataDir::SetReadOnly(bool readOnly) { ReadOnlyFlag() = readOnly; }
bool DataDir::ReadOnly() { return ReadOnlyFlag(); }

#ifdef __EMSCRIPTEN__
// The page's script (web/pre.js) mounts the directory on IDBFS and coalesces the copies.
void DataDir::Persist() {
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module.tumboPersist) Module.tumboPersist();
  });
}
#else
void DataDir::Persist() {}
#endif

// The order matters: a read-only caller returns before anything is created or deleted, so a
// missing directory is fine for it. For a writer the path length is checked before the directory
// is made, and stale temporary files go last, once the directory is known to be writable.
Status DataDir::Ensure(DataAccess access) {
  auto dir = Path();
  FileKind kind = KindOf(dir);
  if (kind != FileKind::Missing && kind != FileKind::Directory)
    return Failure{"the data directory " + dir.string() + " is " + std::string(DescribeKind(kind)) +
                   ", not a directory"};
  if (access == DataAccess::ReadOnly) return {};
  std::error_code ec;
  // SQLite refuses longer paths with a bare "disk I/O error".
  const std::size_t longest = std::filesystem::absolute(dir, ec).string().size() + 1 + kLongestStoreName.size();
  if (longest > kMaxStorePath)
    return Failure{"the data directory path " + dir.string() + " is too long: its files' paths would have " +
                   std::to_string(longest) + " bytes, more than the " + std::to_string(kMaxStorePath) +
                   " the preferences store accepts; give a shorter --data-dir"};
  std::filesystem::create_directories(dir, ec);
  if (ec) return Failure{"cannot create the data directory " + dir.string() + ": " + ec.message()};
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    return Failure{"the data directory " + dir.string() + " is not writable: " + Errno()};
  RemoveStaleTempFiles(dir);
  return {};
}

// stat follows links, so a link is judged by what it points to. A dangling link is Missing, as is
// any other path stat fails on.
FileKind KindOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  return KindOfMode(st.st_mode);
}

std::string_view DescribeKind(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "missing";
    case FileKind::Regular: return "a regular file";
    case FileKind::Directory: return "a directory";
    case FileKind::Fifo: return "a FIFO (named pipe)";
    case FileKind::CharDevice: return "a character device";
    case FileKind::BlockDevice: return "a block device";
    case FileKind::Socket: return "a socket";
    case FileKind::Other: return "a special file";
  }
  return "a special file";
}

// Unlike canonical, this also gives a result when the end of the chain does not exist. A relative
// link counts from the link's own directory: /a/l pointing to b/c leads to /a/b/c. The limit of 40
// hops ends a circle of links, and the path reached by then is returned.
std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::error_code ec;
    std::filesystem::path next = std::filesystem::read_symlink(current, ec);
    if (ec) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

Status CheckRegularOrMissing(const std::filesystem::path& path) {
  FileKind kind = KindOf(path);
  if (kind == FileKind::Missing || kind == FileKind::Regular) return {};
  return Failure{NotRegular(path, kind)};
}

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; fstat below refuses it anyway.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return Failure{"cannot open " + path.string() + ": " + Errno()};
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return Failure{"cannot read " + path.string() + ": " + Errno()};
  // Kind and size come from the open descriptor, so they belong to the very file that is read,
  // even if the path is replaced meanwhile.
  if (!S_ISREG(st.st_mode)) return Failure{NotRegular(path, KindOfMode(st.st_mode))};
  auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > maxBytes)
    return Failure{path.string() + " is " + Megabytes(size) + ", more than the " + Megabytes(maxBytes) +
                   " it may hold; it is not read"};
  return ReadAll(fd.Get(), path, size, maxBytes);
}

Result<std::vector<std::uint8_t>> ReadInputFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  FileKind kind = KindOf(path);
  if (kind == FileKind::Regular || kind == FileKind::Missing) return ReadWholeFile(path, maxBytes);
  if (kind == FileKind::Directory || kind == FileKind::Socket || kind == FileKind::Other)
    return Failure{"cannot read " + path.string() + ": it is " + std::string(DescribeKind(kind))};
  // A pipe or a device the user named: read what it gives, up to the limit.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return Failure{"cannot open " + path.string() + ": " + Errno()};
  // Pipes and devices have no useful size, so the hint is 0 and the limit alone stops an endless
  // source such as /dev/zero.
  return ReadAll(fd.Get(), path, 0, maxBytes);
}

Status WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  auto [target, kind] = WriteTarget(path);
  if (kind != FileKind::Missing && kind != FileKind::Regular)
    return Failure{"cannot write " + NotRegular(path, kind) + "; it is left as it is"};
  return ReplaceAtomically(target, path, bytes);
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view text) {
  return WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Status WriteOutputFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  auto [target, kind] = WriteTarget(path);
  if (kind == FileKind::Missing || kind == FileKind::Regular) return ReplaceAtomically(target, path, bytes);
  if (kind == FileKind::Directory) return Failure{"cannot write " + path.string() + ": it is a directory"};
  // A device, a pipe or a terminal: write into it; renaming over it would replace the node.
  Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return Failure{"cannot write " + path.string() + ": " + Errno()};
  // What went out before a failure stays written, as this branch has no temporary file to throw
  // away.
  if (Status written = WriteAll(fd.Get(), bytes); !written)
    return Failure{"cannot write " + path.string() + ": " + written.Error()};
  if (int err = fd.Close(); err != 0) return Failure{"cannot write " + path.string() + ": " + Errno(err)};
  return {};
}

Status WriteOutputFile(const std::filesystem::path& path, std::string_view text) {
  return WriteOutputFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// ---- OutputFile ----

namespace {
constexpr std::size_t kOutputBuffer = 1 << 16;
}

Result<OutputFile> OutputFile::Open(const std::filesystem::path& path) {
  auto [target, kind] = WriteTarget(path);
  if (kind == FileKind::Directory) return Failure{"cannot write " + path.string() + ": it is a directory"};
  if (kind == FileKind::Missing || kind == FileKind::Regular) {
    // The target keeps its old content until Commit. A non-empty _temporary tells Commit and the
    // destructor that a rename or a clean-up is due; the direct case below passes an empty path.
    std::filesystem::path tmp = TemporaryFor(target);
    int fd = OpenTemporary(tmp);
    if (fd < 0) return Failure{"cannot write " + path.string() + ": " + Errno()};
    return OutputFile(fd, path, target, tmp);
  }
  int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Failure{"cannot write " + path.string() + ": " + Errno()};
  return OutputFile(fd, path, target, {});
}

OutputFile::OutputFile(int fd, std::filesystem::path named, std::filesystem::path target,
                       std::filesystem::path temporary)
    : _fd(fd), _named(std::move(named)), _target(std::move(target)), _temporary(std::move(temporary)) {}

// The source is left with descriptor -1, so its destructor and Write do nothing and its Commit
// fails without touching the file.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : _fd(std::exchange(other._fd, -1)),
      _named(std::move(other._named)),
      _target(std::move(other._target)),
      _temporary(std::move(other._temporary)),
      _buffer(std::move(other._buffer)),
      _error(std::move(other._error)) {}

// Without a Commit, buffered text is dropped and the temporary file removed; text already drained
// into a device or pipe stays there. After Commit or a move _fd is -1 and nothing is left to do.
OutputFile::~OutputFile() {
  if (_fd < 0) return;
  ::close(_fd);
  if (!_temporary.empty()) ::unlink(_temporary.c_str());
}

// Errors are not returned here: the first one is kept in _error, later text is ignored, and Commit
// reports it. A caller has to call Commit to learn whether the output is complete.
void OutputFile::Write(std::string_view text) {
  if (!_error.empty() || _fd < 0) return;
  _buffer += text;
  if (_buffer.size() >= kOutputBuffer) Drain();
}

void OutputFile::Drain() {
  if (_error.empty()) {
    Status written = WriteAll(_fd, std::span(reinterpret_cast<const std::uint8_t*>(_buffer.data()), _buffer.size()));
    if (!written) _error = written.Error();
  }
  _buffer.clear();
}

Status OutputFile::Commit() {
  if (_fd < 0) return Failure{"cannot write " + _named.string() + ": it was already closed"};
  // Drain uses _fd, so it runs before the descriptor moves into the local Fd. From then on a
  // second Commit fails as already closed and the destructor has nothing to do.
  Drain();
  Fd fd(std::exchange(_fd, -1));
  if (!_error.empty()) {
    fd.Close();
    if (!_temporary.empty()) ::unlink(_temporary.c_str());
    return Failure{"cannot write " + _named.string() + ": " + _error};
  }
  if (!_temporary.empty()) return FinishTemporary(fd, _temporary, _target, _named);
  if (int err = fd.Close(); err != 0) return Failure{"cannot write " + _named.string() + ": " + Errno(err)};
  return {};
}

int RemoveStaleTempFiles(const std::filesystem::path& dir) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The last mark counts, so "a.tmp-1.tmp-77" is judged by 77. A name that starts with the mark
    // has no target name in front and is left alone.
    auto mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0) continue;
    const char* first = name.data() + mark + 5;
    const char* last = name.data() + name.size();
    long pid = 0;
    auto [end_, err] = std::from_chars(first, last, pid);
    // The rest must be one positive number up to the end, so "x.tmp-12a" stays. Zero and negative
    // values must not reach kill, which takes them to mean process groups.
    if (err != std::errc{} || end_ != last || first == last || pid <= 0) continue;
    if (pid == ::getpid()) continue;
    // Signal 0 delivers nothing and only tests for the process. EPERM means that it exists under
    // another user, so ESRCH alone marks the file as stale.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

// Whole seconds only, so two calls within one second return the same text and FreeAsideName has to
// tell them apart.
std::string UtcStamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

namespace {

std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
  const std::string stamp = UtcStamp();
  std::filesystem::path target = path;
  target += ".corrupt-" + stamp;
  struct stat st {};
  // rename would replace an existing file, so a free name is searched first: the plain stamp, then
  // -2, -3 and so on. lstat also counts a dangling link as taken.
  for (int n = 2; ::lstat(target.c_str(), &st) == 0; ++n) {
    target = path;
    target += ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  return target;
}

}  // namespace

// This is a rename, so `path` no longer exists afterwards; CopyAside leaves the original where it
// is.
Result<std::filesystem::path> KeepAside(const std::filesystem::path& path) {
  std::filesystem::path target = FreeAsideName(path);
  if (::rename(path.c_str(), target.c_str()) != 0)
    return Failure{"cannot keep " + path.string() + " aside as " + target.string() + ": " + Errno()};
  return target;
}

Result<std::filesystem::path> CopyAside(const std::filesystem::path& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) return Failure{bytes.Error()};
  // An earlier copy of the same content (the file has not been saved since) is enough.
  const std::string prefix = path.filename().string() + ".corrupt-";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->path().filename().string().starts_with(prefix)) continue;
    std::error_code sizeError;
    // Comparing sizes first avoids reading copies that cannot match. If the listing itself fails,
    // the search ends and a new copy is made.
    if (it->file_size(sizeError) != bytes->size() || sizeError) continue;
    auto other = ReadWholeFile(it->path());
    if (other && *other == *bytes) return it->path();
  }
  std::filesystem::path target = FreeAsideName(path);
  // Going through a temporary file keeps a copy that was cut short from appearing under the
  // .corrupt- name.
  if (Status written = ReplaceAtomically(target, target, *bytes); !written)
    return Failure{"cannot keep a copy of " + path.string() + ": " + written.Error()};
  return target;
}

}  // namespace tumbo
