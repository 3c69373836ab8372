#pragma once
// A pipe from a forked child to its parent for readiness, not time: the child tells each step it
// has finished (a byte each), the parent waits for as many steps as it needs before it acts (a
// signal "in the middle of the next save", say). Make it before fork; each side closes the other
// end by calling its first method.

#include <signal.h>
#include <unistd.h>

namespace tumbo::testing {

class ReadyPipe {
 public:
  ReadyPipe() {
    if (::pipe(_fds) != 0) _fds[0] = _fds[1] = -1;
  }
  ~ReadyPipe() {
    for (int fd : _fds)
      if (fd >= 0) ::close(fd);
  }
  ReadyPipe(const ReadyPipe&) = delete;
  ReadyPipe& operator=(const ReadyPipe&) = delete;

  [[nodiscard]] bool Ok() const { return _fds[0] >= 0; }

  /// Child: one step done. Harmless once the parent has gone.
  void Tell() {
    if (_fds[0] >= 0) {
      ::close(_fds[0]);
      _fds[0] = -1;
      ::signal(SIGPIPE, SIG_IGN);
    }
    (void)!::write(_fds[1], "x", 1);
  }
  /// Parent: blocks until `steps` more steps were told; false when the child ended first.
  bool Await(int steps) {
    if (_fds[1] >= 0) {
      ::close(_fds[1]);
      _fds[1] = -1;
    }
    char byte = 0;
    for (int i = 0; i < steps; ++i)
      if (::read(_fds[0], &byte, 1) != 1) return false;
    return true;
  }

 private:
  int _fds[2] = {-1, -1};
};

}  // namespace tumbo::testing
