#include "platform/storage/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

namespace tumbo {
namespace {

std::optional<std::filesystem::path>& Override() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

std::string Errno() { return std::strerror(errno); }

}  // namespace

std::filesystem::path DataDir::Path() {
  if (Override()) return *Override();
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tumbo";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "tumbo";
}

void DataDir::Set(std::filesystem::path dir) { Override() = std::move(dir); }

std::optional<std::string> DataDir::Ensure() {
  auto dir = Path();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create the data directory " + dir.string() + ": " + ec.message();
  if (!std::filesystem::is_directory(dir, ec)) return "the data directory " + dir.string() + " is not a directory";
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    return "the data directory " + dir.string() + " is not writable: " + Errno();
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string() + ": " + Errno();
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = "cannot read " + path.string() + ": " + Errno();
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::filesystem::path tmp = path;
  tmp += ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot write " + path.string() + ": " + Errno();
  auto fail = [&](const std::string& what) {
    std::string message = "cannot write " + path.string() + ": " + what + ": " + Errno();
    ::close(fd);
    ::unlink(tmp.c_str());
    return message;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write failed");
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("flush to disk failed");
  if (::close(fd) != 0) {
    fd = -1;
    std::string message = "cannot write " + path.string() + ": close failed: " + Errno();
    ::unlink(tmp.c_str());
    return message;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string message = "cannot replace " + path.string() + ": " + Errno();
    ::unlink(tmp.c_str());
    return message;
  }
  // Make the rename itself durable.
  int dirFd = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return std::nullopt;
}

std::optional<std::string> WriteFileAtomic(const std::filesystem::path& path, std::string_view text) {
  return WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string UtcStamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path, std::string* error) {
  std::filesystem::path target = path;
  target += ".corrupt-" + UtcStamp();
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec); ++n) {
    target = path;
    target += ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) {
    if (error) *error = "cannot keep " + path.string() + " aside as " + target.string() + ": " + Errno();
    return std::nullopt;
  }
  return target;
}

}  // namespace tumbo
