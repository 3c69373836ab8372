/*
 * Turns SIGINT and SIGTERM into ordinary calls on a dedicated thread. Install blocks both signals
 * and starts the watcher, which collects them with sigwait, so onStop runs outside a signal
 * handler and is not limited to async-signal-safe functions. The destructor wakes the watcher with
 * a signal of its own and joins it.
 */
#include "platform/host/StopSignals.h"

#include <csignal>
#include <cstring>
#include <pthread.h>

namespace tumbo {
namespace {

#ifndef __EMSCRIPTEN__
sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}
#endif

std::atomic<bool> g_installed{false};

}  // namespace

#ifdef __EMSCRIPTEN__

// A browser tab gets no signals (closing the tab ends the page): nothing to watch.
Result<std::unique_ptr<StopSignals>> StopSignals::Install(std::function<void()> onStop) {
  TUMBO_ASSERT(!g_installed.exchange(true), "StopSignals::Install while another is installed; keep one");
  std::unique_ptr<StopSignals> s(new StopSignals());
  s->_onStop = std::move(onStop);
  return s;
}

void StopSignals::Watch() {}

StopSignals::~StopSignals() { g_installed = false; }

#else

Result<std::unique_ptr<StopSignals>> StopSignals::Install(std::function<void()> onStop) {
  TUMBO_ASSERT(!g_installed.exchange(true), "StopSignals::Install while another is installed; keep one");
  sigset_t set = StopSet();
  // Must precede the thread start: the watcher inherits this mask, and sigwait needs the signals
  // blocked.
  if (int err = pthread_sigmask(SIG_BLOCK, &set, nullptr); err != 0) {
    g_installed = false;
    return Failure{std::string("cannot block SIGINT and SIGTERM: ") + std::strerror(err)};
  }
  std::unique_ptr<StopSignals> s(new StopSignals());
  s->_onStop = std::move(onStop);
  s->_watcher = std::thread([raw = s.get()] { raw->Watch(); });
  return s;
}

void StopSignals::Watch() {
  sigset_t set = StopSet();
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    // Checked first so that the destructor's wake-up is not recorded as a stop request.
    if (_closing.load()) return;
    // Stored before _requested, so whoever sees Requested() true also finds a signal number.
    _signal = sig;
    _requested = true;
    if (_onStop) _onStop();
  }
}

StopSignals::~StopSignals() {
  // Set before the wake-up signal; otherwise the watcher would call onStop and wait again, and the
  // join would hang.
  _closing = true;
  // The watcher takes this one itself (the signal is blocked everywhere else) and ends.
  pthread_kill(_watcher.native_handle(), SIGTERM);
  _watcher.join();
  sigset_t set = StopSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  g_installed = false;
}

#endif

}  // namespace tumbo
