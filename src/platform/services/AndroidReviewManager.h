#pragma once
// The two-step store review (request a flow, then launch it) over the store's review interface
// (StoreReviewService). Static: one per process.
//
// Threads: the store completes each step on a thread of its own, so the two completion handlers
// only store the result and raise the events below, on that thread. Handlers must not touch the
// scene: hand the work to the main thread (MainThreadQueue). Subscribing, launching and the
// handlers share one lock, so subscribers may come and go from the main thread at any time.

#include <functional>
#include <optional>

#include "platform/host/Event.h"
#include "platform/services/StoreReviewService.h"

namespace tumbo {

class AndroidReviewManager {
 public:
  AndroidReviewManager() = delete;

  /// A new review manager (completions of an earlier one are dropped) and a request for a flow.
  static void Initialize();
  /// Launches with the stored information, or, while a request is pending, as soon as it
  /// succeeds. Asking again while waiting changes nothing (one launch per wait).
  static void LaunchFlow();

  /// Raised (on the store's thread) when a request succeeds.
  static ListenerId AddFlowRequestCompleted(std::function<void()> handler);
  static void RemoveFlowRequestCompleted(ListenerId id);
  /// Raised (on the store's thread) when a launched flow completes without error.
  static ListenerId AddCompleted(std::function<void()> handler);
  static void RemoveCompleted(ListenerId id);

  /// Whether review information is stored (a launch would start at once).
  [[nodiscard]] static bool HasReviewInfo();
  /// Whether a launch waits for a pending request.
  [[nodiscard]] static bool IsWaitingToLaunch();
  /// Back to idle: no manager, no information, no listeners (tests).
  static void Reset();
};

}  // namespace tumbo
