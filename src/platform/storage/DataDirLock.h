#pragma once
// One writer per data directory. Every command that may write the stores holds an advisory lock
// (flock) on the directory itself while it runs; a second writer is refused (the app at once, a
// command after a short wait). The kernel drops the lock with the process however it ends, so a
// killed process never leaves a stale lock behind. Readers (list, export, roll) never take it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/host/Result.h"

namespace tumbo {

class DataDirLock {
 public:
  /// Takes the lock on the directory `dir` (which must exist), retrying for up to `wait` while
  /// another process holds it; `whileWaiting` runs once when the first try finds it held and
  /// there is time to wait. Fails with AlreadyRunningMessage(dir) when it stays held. Where the
  /// file system has no locks (some network mounts), the returned lock holds nothing and
  /// Held() says so; the app then runs as before.
  static Result<DataDirLock> Acquire(const std::filesystem::path& dir, std::chrono::milliseconds wait,
                                     const std::function<void()>& whileWaiting = {});
  /// "Tumbo already runs with the data directory DIR; ..." (the one line a refused start prints).
  static std::string AlreadyRunningMessage(const std::filesystem::path& dir);

  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();  ///< releases the lock

  [[nodiscard]] bool Held() const { return _fd >= 0; }

 private:
  explicit DataDirLock(int fd) : _fd(fd) {}
  int _fd = -1;
};

}  // namespace tumbo
