#pragma once
// A second start brings the running app's window to the front instead of only being refused.
// The app that holds a data directory's lock listens on a Unix socket private to its user
// ($XDG_RUNTIME_DIR/tumbo/<name of the directory>.sock; without XDG_RUNTIME_DIR, a socket inside
// the data directory). A refused start connects, says "raise", and the running app answers "ok"
// and raises its window. Only a peer of the same user is heard, and only that one word; anything
// else is dropped. Not in the browser, where a page has no second start.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/host/Result.h"

namespace tumbo {

class RaiseRequests {
 public:
  /// The socket for `dataDir`, or a failure saying why there can be none (the path too long).
  static Result<std::filesystem::path> SocketPath(const std::filesystem::path& dataDir);

  /// Listens for `dataDir` on a thread of its own; `onRaise` runs on that thread for each request
  /// heard (post it to the main thread). The caller must hold the directory's lock: a socket left
  /// by an app that was killed is replaced. A file there that is not a socket is left alone and
  /// the listening fails, naming it.
  static Result<std::unique_ptr<RaiseRequests>> Listen(const std::filesystem::path& dataDir, std::function<void()> onRaise);

  /// Asks the app listening for `dataDir` to raise its window; true once it answered, within
  /// `wait`. False at once when nobody listens.
  static bool AskToRaise(const std::filesystem::path& dataDir, std::chrono::milliseconds wait);

  RaiseRequests(const RaiseRequests&) = delete;
  RaiseRequests& operator=(const RaiseRequests&) = delete;
  /// Stops the thread (waits for it) and removes the socket.
  ~RaiseRequests();

 private:
  RaiseRequests(int listenFd, std::filesystem::path path, std::function<void()> onRaise);
  void Serve();
  void Answer(int client);

  int _listen = -1;
  int _stop[2] = {-1, -1};  // a pipe: a byte written ends Serve
  std::filesystem::path _path;
  std::function<void()> _onRaise;
  std::thread _thread;
};

}  // namespace tumbo
