#include "platform/storage/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace tumbo {
namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(25);

}  // namespace

std::string DataDirLock::AlreadyRunningMessage(const std::filesystem::path& dir) {
  return "Tumbo already runs with the data directory " + dir.string() +
         "; close it first (or give another --data-dir)";
}

Result<DataDirLock> DataDirLock::Acquire(const std::filesystem::path& dir, std::chrono::milliseconds wait,
                                         const std::function<void()>& whileWaiting) {
  // flock, not fcntl: its lock belongs to this open descriptor (two opens in one process
  // exclude each other, so tests can hold it in-process), O_CLOEXEC keeps it out of programs
  // the app starts (the URL opener), and it goes when the process ends.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failure{"cannot lock the data directory " + dir.string() + ": " + std::strerror(errno)};
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool told = false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DataDirLock(fd);
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      // No locks on this file system: nothing can be held, and refusing to start would help nobody.
      ::close(fd);
      return DataDirLock(-1);
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (!told && whileWaiting) whileWaiting();
    told = true;
    std::this_thread::sleep_for(kRetryEvery);
  }
  ::close(fd);
  return Failure{AlreadyRunningMessage(dir)};
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    if (_fd >= 0) ::close(_fd);
    _fd = std::exchange(other._fd, -1);
  }
  return *this;
}

DataDirLock::~DataDirLock() {
  if (_fd >= 0) ::close(_fd);  // closing the last descriptor releases the lock
}

}  // namespace tumbo
