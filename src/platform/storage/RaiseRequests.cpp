/*
 * Lets a second start ask the running app to raise its window, over a Unix stream socket. Both
 * sides derive the socket's path from the data directory through SocketPath, so they meet without
 * any other shared state. Listen prepares that path, binds it and hands the descriptor to an
 * object whose thread runs Serve, which passes one client at a time to Answer. AskToRaise is the
 * other end: it connects, sends the request and waits for the reply. The destructor wakes the
 * thread and joins it before it closes anything. In the browser build, Listen fails and AskToRaise
 * returns false.
 */
#include "platform/storage/RaiseRequests.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace tumbo {
namespace {

// FNV-1a over the directory's path: a short, stable file name for it.
std::string NameFor(const std::filesystem::path& dataDir) {
  std::error_code ec;
  // Both processes must reach the same name, so relative and symlinked spellings of the directory
  // are resolved first. The weak form also accepts a path whose last parts do not exist yet; on an
  // error the path is hashed as given.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(dataDir, ec);
  const std::string text = (ec ? dataDir : canonical).string();
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.sock", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

Result<std::filesystem::path> RaiseRequests::SocketPath(const std::filesystem::path& dataDir) {
  std::filesystem::path path;
  // An unset, empty or relative value falls through to the socket inside the data directory.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    path = std::filesystem::path(runtime) / "tumbo" / NameFor(dataDir);
  } else {
    path = dataDir / ".raise.sock";
  }
#ifndef __EMSCRIPTEN__
  // The terminating NUL needs a place too, hence >=: with the 108 bytes Linux gives sun_path, 107
  // is the longest path accepted. AddressOf relies on this check, as its strncpy would otherwise
  // cut the path silently.
  if (path.string().size() >= sizeof(sockaddr_un{}.sun_path))
    return Failure{"the socket path " + path.string() + " is too long for a Unix socket"};
#endif
  return path;
}

#ifdef __EMSCRIPTEN__

Result<std::unique_ptr<RaiseRequests>> RaiseRequests::Listen(const std::filesystem::path&, std::function<void()>) {
  return Failure{"a page has no second start"};
}
bool RaiseRequests::AskToRaise(const std::filesystem::path&, std::chrono::milliseconds) { return false; }
RaiseRequests::~RaiseRequests() = default;

#else

namespace {

// Each side reads exactly as many bytes as the word it expects has, newline included, so both ends
// must agree on these texts.
constexpr std::string_view kRequest = "raise\n";
constexpr std::string_view kAnswer = "ok\n";
// How long the running app waits for a connected peer to say its word.
constexpr int kReadTimeoutMs = 1000;


sockaddr_un AddressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// Waits until `fd` is readable (or, with `write`, writable); false on a timeout or an error.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeoutMs);
    // A signal restarts the wait with the full timeout.
    if (n < 0 && errno == EINTR) continue;
    return n == 1 && (p.revents & events) != 0;
  }
}

}  // namespace

Result<std::unique_ptr<RaiseRequests>> RaiseRequests::Listen(const std::filesystem::path& dataDir,
                                                             std::function<void()> onRaise) {
  auto path = SocketPath(dataDir);
  if (!path) return Failure{path.Error()};
  // The folder under XDG_RUNTIME_DIR is the user's alone.
  if (path->parent_path() != dataDir) {
    // Makes one level only, so XDG_RUNTIME_DIR itself must exist. EEXIST is the normal case after
    // the first start.
    if (::mkdir(path->parent_path().c_str(), 0700) != 0 && errno != EEXIST)
      return Failure{"cannot make " + path->parent_path().string() + ": " + std::strerror(errno)};
  }
  struct stat st{};
  // lstat looks at a symbolic link itself, so a link is refused rather than followed. A leftover
  // socket has to go because bind fails on an existing name.
  if (::lstat(path->c_str(), &st) == 0) {
    // Only one app holds the directory's lock, and that is the caller: a socket here was left by
    // an app that was killed. Anything else is not ours to remove.
    if (!S_ISSOCK(st.st_mode)) return Failure{path->string() + " is in the way (not a socket); it was left alone"};
    ::unlink(path->c_str());
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Failure{std::string("no Unix socket: ") + std::strerror(errno)};
  sockaddr_un address = AddressOf(*path);
  // The umask belongs to the whole process, so it is narrowed only around bind, which creates the
  // socket file.
  const mode_t before = ::umask(0077);  // the socket itself: the user only
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(before);
  if (!bound || ::listen(fd, 4) != 0) {
    // Taken before close, which may overwrite errno.
    std::string why = std::strerror(errno);
    ::close(fd);
    return Failure{"cannot listen on " + path->string() + ": " + why};
  }
  return std::unique_ptr<RaiseRequests>(new RaiseRequests(fd, *path, std::move(onRaise)));
}

RaiseRequests::RaiseRequests(int listenFd, std::filesystem::path path, std::function<void()> onRaise)
    : _listen(listenFd), _path(std::move(path)), _onRaise(std::move(onRaise)) {
  // With no pipe both ends become -1, which tells Serve to poll the listening socket alone and the
  // destructor to wake it by shutdown.
  if (::pipe2(_stop, O_CLOEXEC) != 0) _stop[0] = _stop[1] = -1;
  // Started last, since Serve uses the other members at once.
  _thread = std::thread([this] { Serve(); });
}

RaiseRequests::~RaiseRequests() {
  if (_stop[1] >= 0) {
    char byte = 0;
    while (::write(_stop[1], &byte, 1) < 0 && errno == EINTR) {
    }
  } else {
    ::shutdown(_listen, SHUT_RDWR);
  }
  // The descriptors stay open until the thread has ended, because Serve still polls them.
  // Destroying the object from inside onRaise would make the thread join itself, so that must not
  // happen.
  if (_thread.joinable()) _thread.join();
  ::close(_listen);
  for (int fd : _stop)
    if (fd >= 0) ::close(fd);
  // Only the socket this app made: another may have replaced it after this one lost its lock.
  struct stat st{};
  if (::lstat(_path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(_path.c_str());
}

void RaiseRequests::Serve() {
  for (;;) {
    pollfd fds[2] = {{_listen, POLLIN, 0}, {_stop[0], POLLIN, 0}};
    int n = ::poll(fds, _stop[0] >= 0 ? 2 : 1, -1);
    if (n < 0 && errno == EINTR) continue;
    // When only one entry is polled, fds[1].revents keeps its initial 0. The stop byte is tested
    // before accept, so connections still queued at shutdown go unanswered.
    if (n < 0 || (fds[1].revents & POLLIN) != 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    int client = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Answer(client);
    ::close(client);
  }
}

void RaiseRequests::Answer(int client) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // The kernel supplies the peer's user id, so the check does not depend on anything the client
  // sends.
  if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) return;
  char said[16];
  std::size_t got = 0;
  // A stream may deliver the word in pieces: "rai" then "se\n" takes got from 3 to 6. The timeout
  // applies to each wait, and Serve takes no other client meanwhile.
  while (got < kRequest.size() && WaitFor(client, POLLIN, kReadTimeoutMs)) {
    ssize_t n = ::read(client, said + got, kRequest.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (std::string_view(said, got) != kRequest) return;
  // Runs before the reply is sent, so a slow callback uses up the asking side's wait.
  if (_onRaise) _onRaise();
  (void)::send(client, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
}

bool RaiseRequests::AskToRaise(const std::filesystem::path& dataDir, std::chrono::milliseconds wait) {
  auto path = SocketPath(dataDir);
  if (!path) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address = AddressOf(*path);
  bool answered = false;
  // Connecting to a leftover socket with no listener is refused, which gives false like every
  // other failure here. MSG_NOSIGNAL turns a vanished peer into an error return instead of a
  // SIGPIPE that would end the process.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kRequest.size())) {
    char reply[8];
    std::size_t got = 0;
    const int timeoutMs = static_cast<int>(wait.count());
    while (got < kAnswer.size() && WaitFor(fd, POLLIN, timeoutMs)) {
      ssize_t n = ::read(fd, reply + got, kAnswer.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A timeout, an early close or a different text leaves the reply unequal to the answer, so the
    // result is false.
    answered = std::string_view(reply, got) == kAnswer;
  }
  ::close(fd);
  return answered;
}

#endif

}  // namespace tumbo
