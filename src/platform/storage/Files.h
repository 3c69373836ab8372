#pragma once
// The app's data directory and the file operations that never leave a half-written file, never
// block on a special file and never replace one.
//
// Stores (rule.data, dice-set.data, prefs.sqlite, tumbo.log, analytics.jsonl) are only ever
// regular files: anything else at their path (a directory, a FIFO, a device) is reported by name
// and left as it is. Outputs the user names (exports, pictures) may also be special files such as
// /dev/stdout; those are written directly instead of being replaced by a regular file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Result.h"

namespace tumbo {

/// Whether a command may change the data directory.
enum class DataAccess {
  ReadWrite,
  /// Listing and exporting: nothing in the directory is created, moved or rewritten.
  ReadOnly,
};

/// Where rule.data, dice-set.data, prefs.sqlite, analytics.jsonl and tumbo.log live.
class DataDir {
 public:
  /// $XDG_DATA_HOME/tumbo, else ~/.local/share/tumbo, unless Set was called.
  static std::filesystem::path Path();
  /// Overrides the directory (--data-dir, tests).
  static void Set(std::filesystem::path dir);
  /// ReadWrite: creates the directory if needed, checks it is writable and removes temporary
  /// files a killed process left behind. ReadOnly: only checks that the path, if present, is a
  /// directory (a missing one holds nothing). Fails with a message naming the path and problem.
  static Status Ensure(DataAccess access = DataAccess::ReadWrite);
  /// Path() / name.
  static std::filesystem::path File(std::string_view name) { return Path() / name; }
  /// Set by a read-only command: repositories then never keep files aside and refuse to save.
  static void SetReadOnly(bool readOnly);
  static bool ReadOnly();
  /// After a write in the data directory: makes it last. On the desktop the write was durable
  /// already; in the browser the directory lives in memory and is copied to the page's IndexedDB
  /// soon after (any thread; repeated calls while a copy runs cost one more copy).
  static void Persist();
};

/// The names of the app's own files in the data directory (nothing else may write to them).
inline constexpr std::string_view kDataDirStores[] = {
    "rule.data",          "dice-set.data",         "prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm",
    "prefs.sqlite-journal", "tumbo.log"};

/// What is at a path, symbolic links followed (a dangling link counts as missing).
enum class FileKind { Missing, Regular, Directory, Fifo, CharDevice, BlockDevice, Socket, Other };
FileKind KindOf(const std::filesystem::path& path);
/// "a directory", "a FIFO (named pipe)", "a character device", ...
std::string_view DescribeKind(FileKind kind);
/// Follows a chain of symbolic links to the path they finally name (which may not exist).
std::filesystem::path ResolveLinks(const std::filesystem::path& path);
/// Fails unless `path` is missing or a regular file: "<path> is a FIFO (named pipe), not a
/// regular file".
Status CheckRegularOrMissing(const std::filesystem::path& path);

/// Largest stored file the app reads (a list of rules or dice sets is a few kilobytes).
inline constexpr std::uint64_t kMaxStoredFileBytes = 64ull << 20;

/// Reads a whole regular file of at most `maxBytes`. Anything else at the path (a directory, a
/// FIFO, a device) fails without blocking; a larger file fails after its size is known, without
/// reading it. Every message names the path.
Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                std::uint64_t maxBytes = kMaxStoredFileBytes);
/// Reads an input the user names (an import): a regular file, a pipe or a device, up to
/// `maxBytes` (more is refused). A directory or socket fails.
Result<std::vector<std::uint8_t>> ReadInputFile(const std::filesystem::path& path, std::uint64_t maxBytes);

/// Writes a store: `bytes` go to a temporary file next to the path's target (symbolic links are
/// followed), are flushed to disk and renamed over it, so readers see the old or the new content,
/// never a mix. Only a missing path or a regular file is written; anything else is refused and
/// left as it is. On failure the old file is untouched and the temporary file removed.
Status WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Status WriteFileAtomic(const std::filesystem::path& path, std::string_view text);

/// Writes an output the user names: a missing path or a regular file as WriteFileAtomic does; a
/// device, FIFO or other special file directly (so /dev/stdout works and /dev/full reports that
/// no space is left); a symbolic link through to its target. A directory is refused.
Status WriteOutputFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Status WriteOutputFile(const std::filesystem::path& path, std::string_view text);

/// A long output the user names, written piece by piece (a trace of many rolls). A missing path
/// or a regular file is written to a temporary file that Commit renames into place, so a failed
/// run leaves the old file (or none), never a cut one; a device or pipe is written directly, as
/// WriteOutputFile does. The first failed write is kept and every later one skipped; Commit
/// reports it (or a failed flush or close) with the path named. Not committed, the temporary file
/// is removed.
class OutputFile {
 public:
  static Result<OutputFile> Open(const std::filesystem::path& path);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(std::string_view text);
  /// Writes what is buffered, flushes to disk and closes; a temporary file is renamed into place.
  Status Commit();

 private:
  OutputFile(int fd, std::filesystem::path named, std::filesystem::path target, std::filesystem::path temporary);
  void Drain();

  int _fd = -1;
  std::filesystem::path _named;      ///< as the user gave it, for messages
  std::filesystem::path _target;     ///< where the bytes end up
  std::filesystem::path _temporary;  ///< empty when written directly
  std::string _buffer;
  std::string _error;
};

/// Removes the temporary files ("<name>.tmp-<pid>") in `dir` whose process no longer runs.
/// Returns how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& dir);

/// "20261222T224500Z": the UTC timestamp used in names of files kept aside.
std::string UtcStamp();

/// Renames `path` to "<path>.corrupt-<UTC stamp>" (a numbered suffix if that exists) so a file
/// that failed to load is never overwritten. Returns the new path.
Result<std::filesystem::path> KeepAside(const std::filesystem::path& path);
/// Copies `path` to "<path>.corrupt-<UTC stamp>" and leaves the original in place (a file that
/// loaded only in part). When an earlier copy with the same content exists, that one is returned.
Result<std::filesystem::path> CopyAside(const std::filesystem::path& path);

}  // namespace tumbo
