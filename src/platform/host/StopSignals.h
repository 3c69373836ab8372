#pragma once
// SIGINT and SIGTERM as a request to close the app, the way its window's close button is: the
// signals are blocked in every thread started after Install and taken by one watcher thread,
// which calls `onStop` (on the watcher thread). So a save in progress is never cut short; the
// frame loop finishes its frame and the app shuts down as usual.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/host/Result.h"

namespace tumbo {

class StopSignals {
 public:
  /// Call on the main thread before any other thread starts (threads started earlier keep the
  /// default action). At most one at a time.
  static Result<std::unique_ptr<StopSignals>> Install(std::function<void()> onStop);
  /// Stops the watcher and unblocks the signals on this thread again.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  /// True once SIGINT or SIGTERM arrived.
  [[nodiscard]] bool Requested() const { return _requested.load(); }
  /// The last signal taken (0 before any).
  [[nodiscard]] int Signal() const { return _signal.load(); }

 private:
  StopSignals() = default;
  void Watch();
  std::function<void()> _onStop;
  std::atomic<bool> _requested{false};
  std::atomic<bool> _closing{false};
  std::atomic<int> _signal{0};
  std::thread _watcher;
};

}  // namespace tumbo
