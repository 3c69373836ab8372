#pragma once
// The app store's in-app review interface, played by a local stand-in: requesting a review flow
// yields review information, launching the flow with it shows the store's rating card. Both
// steps complete asynchronously on the service's own thread with an error code, the way the
// store's completions arrive; nothing here runs on or waits for the main thread.
//
// The rating card is drawn by whoever installs a presenter (the app's interface); without one a
// launch completes at once. Each step can be configured to fail, so the app's failure paths run
// on this machine.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tumbo {

/// The outcome of a review step.
enum class ReviewErrorCode : std::int32_t { NoError = 0, ErrorRequestingFlow = 1, ErrorLaunchingFlow = 2 };

/// What a successful request yields; one launch uses it up.
struct ReviewInfo {
  std::uint64_t id = 0;
};

struct StoreReviewDesc {
  /// Seconds a request takes before it completes (real time, on the service's thread; 0 still
  /// completes later, on that thread).
  float requestSeconds = 0.0f;
  /// Seconds a launch without a presenter takes.
  float launchSeconds = 0.0f;
  bool failRequests = false;
  bool failLaunches = false;
};

class StoreReviewService {
 public:
  using RequestCompleted = std::function<void(ReviewErrorCode, std::optional<ReviewInfo>)>;
  using LaunchCompleted = std::function<void(ReviewErrorCode)>;
  /// Shows the rating card (called on the service thread); the card calls `dismissed` once,
  /// from any thread, when the user closes it.
  using Presenter = std::function<void(std::function<void()> dismissed)>;

  explicit StoreReviewService(const StoreReviewDesc& desc = {});
  ~StoreReviewService();
  StoreReviewService(const StoreReviewService&) = delete;
  StoreReviewService& operator=(const StoreReviewService&) = delete;

  /// Completes on the service thread: NoError with new information, or ErrorRequestingFlow.
  void RequestReviewFlow(RequestCompleted done);
  /// Completes on the service thread once the card was dismissed: NoError, or
  /// ErrorLaunchingFlow for information already used, never handed out, or a failing service.
  void LaunchReviewFlow(ReviewInfo info, LaunchCompleted done);
  /// Changes what later steps do (thread-safe).
  void Configure(const StoreReviewDesc& desc);
  /// The card's presenter, or none (thread-safe).
  void SetPresenter(Presenter presenter);
  /// Launches that completed without error.
  [[nodiscard]] int CompletedLaunches() const;
  /// Waits until every step queued so far has completed (tests, shutdown).
  void Drain();
  /// Waits until no step is queued or running; a card still on screen does not count (tests).
  void WaitForQueuedSteps();
  /// While held, queued steps wait and start, in order, once released: tests make "the store
  /// has not answered yet" a state instead of a race against a delay.
  void Hold(bool held);

  /// The process-wide service, made with defaults on first use.
  static StoreReviewService& Current();
  /// Replaces the process-wide service (tests install a failing one); nullptr = defaults again.
  static void Install(std::unique_ptr<StoreReviewService> service);

 private:
  struct Job {
    float delaySeconds = 0.0f;
    std::function<void()> work;
  };
  void Post(Job job);
  void Run();

  mutable std::mutex _mutex;
  std::mutex _presenterMutex;  // held while the presenter runs
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<Job> _jobs;
  bool _busy = false;
  bool _stopping = false;
  bool _held = false;
  StoreReviewDesc _desc;
  Presenter _presenter;  // guarded by _presenterMutex
  std::uint64_t _nextInfo = 1;
  std::uint64_t _issuedUpTo = 0;
  std::vector<std::uint64_t> _used;
  int _pendingCards = 0;
  int _completedLaunches = 0;
  std::thread _thread;
};

}  // namespace tumbo
