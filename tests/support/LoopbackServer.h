#pragma once
// An HTTP server on 127.0.0.1 for tests of the network code: serves fixed documents, error
// statuses, redirects, answers that never come (until the server is destroyed), answers that come
// when the test says so, and endless bodies, and counts the requests. Nothing here touches any
// other host.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tumbo::testing {

class LoopbackServer {
 public:
  LoopbackServer() {
    _server.Get("/doc", [this](const httplib::Request&, httplib::Response& res) {
      Count();
      std::lock_guard lock(_mutex);
      res.set_content(_document, "application/json");
    });
    // A redirect to the document: a client must not take it (nor what it points at) as the answer.
    _server.Get("/redirect", [this](const httplib::Request&, httplib::Response& res) {
      Count();
      res.set_redirect("/doc");
      res.set_content("{\"is_request_in_eea_or_unknown\": false}", "application/json");
    });
    // Holds the answer back until ReleaseLate (or the server goes), then serves the document.
    _server.Get("/late", [this](const httplib::Request&, httplib::Response& res) {
      Count();
      std::unique_lock lock(_mutex);
      _release.wait(lock, [this] { return _closing || _lateReleased; });
      res.set_content(_document, "application/json");
    });
    _server.Get("/status/503", [this](const httplib::Request&, httplib::Response& res) {
      Count();
      res.status = 503;
      res.set_content("{\"is_request_in_eea_or_unknown\": false}", "application/json");
    });
    // Holds the answer back until the server goes (or 30 s pass).
    _server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      Count();
      std::unique_lock lock(_mutex);
      _release.wait_for(lock, std::chrono::seconds(30), [this] { return _closing; });
      res.set_content("{\"is_request_in_eea_or_unknown\": false}", "application/json");
    });
    // An endless body in 64 KB chunks, 50 MB when read to the end.
    _server.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
      Count();
      res.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
        static const std::string chunk = "{\"is_request_in_eea_or_unknown\": false}" + std::string(65536 - 39, ' ');
        if (offset >= kHugeBytes) {
          sink.done();
          return true;
        }
        return sink.write(chunk.data(), chunk.size());
      });
    });
    port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(_mutex);
      _closing = true;
    }
    _release.notify_all();
    _server.stop();
    _thread.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  static constexpr std::size_t kHugeBytes = 50u << 20;

  /// Lets the held "/late" answers (and later ones) go.
  void ReleaseLate() {
    {
      std::lock_guard lock(_mutex);
      _lateReleased = true;
    }
    _release.notify_all();
  }
  /// Blocks until `n` requests have arrived (readiness, not time).
  void WaitForRequests(int n) {
    std::unique_lock lock(_mutex);
    _arrived.wait(lock, [&] { return requests.load() >= n; });
  }

  /// The document "/doc" serves.
  void Serve(std::string document) {
    std::lock_guard lock(_mutex);
    _document = std::move(document);
  }
  [[nodiscard]] std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
  }

  /// An address on 127.0.0.1 where nothing listens (connecting is refused).
  static std::string RefusingUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/doc";
  }

  int port = 0;
  std::atomic<int> requests{0};

 private:
  void Count() {
    {
      std::lock_guard lock(_mutex);
      ++requests;
    }
    _arrived.notify_all();
  }

  httplib::Server _server;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _release;
  std::condition_variable _arrived;
  bool _closing = false;
  bool _lateReleased = false;
  std::string _document;
};

/// A socket on 127.0.0.1 that listens but never accepts. With its queue full (the default) a
/// connection attempt is never answered, so a client runs into its connect limit; with
/// `connects` the connection is made (the kernel completes it) and then nothing ever answers,
/// so a TLS handshake or a request stalls.
class StalledListener {
 public:
  explicit StalledListener(bool connects = false) {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(_listener, connects ? 64 : 0);
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    if (connects) return;
    // Fill the queue: later handshakes are dropped, not refused.
    for (int& fd : _fillers) {
      fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
  }
  ~StalledListener() {
    for (int fd : _fillers) ::close(fd);
    ::close(_listener);
  }
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;

  [[nodiscard]] std::string Url(std::string_view scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + "/doc";
  }
  int port = 0;

 private:
  int _listener = -1;
  int _fillers[3] = {-1, -1, -1};
};

}  // namespace tumbo::testing
