/*
 * Holds one process-wide store review as file-level state under a single lock. Initialize numbers
 * a new request, its completion stores the review information, and LaunchFlow either spends that
 * information at once or sets a waiting flag that makes the completion launch. The number travels
 * with the request, so an answer that belongs to an older one is dropped without touching the
 * state.
 */
#include "platform/services/AndroidReviewManager.h"

#include <mutex>

namespace tumbo {
namespace {

// Recursive: a successful request raises OnFlowRequestCompleted, whose waiting launch locks
// again on the same thread.
std::recursive_mutex gMutex;
std::uint64_t gManager = 0;  // the current review manager; 0 = none made yet
std::optional<ReviewInfo> gPlayReviewInfo;
bool gLaunchWaiting = false;
Event<> gOnFlowRequestCompleted;
Event<> gOnCompleted;

void OnLaunchCompleted(ReviewErrorCode code) {
  std::lock_guard lock(gMutex);
  if (code != ReviewErrorCode::NoError) return;
  gOnCompleted.Invoke();
}

// A failed request leaves gLaunchWaiting set, so the next Initialize that succeeds starts the
// launch. The flag is read after the listeners ran: a listener that calls LaunchFlow itself clears
// it, and no second launch follows.
void OnRequestCompleted(std::uint64_t manager, ReviewErrorCode code, std::optional<ReviewInfo> info) {
  std::lock_guard lock(gMutex);
  if (manager != gManager) return;  // an earlier manager's request
  if (code != ReviewErrorCode::NoError || !info) return;
  gPlayReviewInfo = info;
  gOnFlowRequestCompleted.Invoke();
  if (gLaunchWaiting) AndroidReviewManager::LaunchFlow();
}

}  // namespace

void AndroidReviewManager::Initialize() {
  std::lock_guard lock(gMutex);
  // Captured by value: after two calls from a fresh start the requests carry 1 and 2, and the
  // answer to 1 no longer matches gManager.
  const std::uint64_t manager = ++gManager;
  StoreReviewService::Current().RequestReviewFlow(
      [manager](ReviewErrorCode code, std::optional<ReviewInfo> info) { OnRequestCompleted(manager, code, info); });
}

void AndroidReviewManager::LaunchFlow() {
  std::lock_guard lock(gMutex);
  if (gPlayReviewInfo) {
    ReviewInfo info = *gPlayReviewInfo;
    // The information is used up by this launch, whatever its outcome.
    gPlayReviewInfo.reset();
    gLaunchWaiting = false;
    StoreReviewService::Current().LaunchReviewFlow(info, [](ReviewErrorCode code) { OnLaunchCompleted(code); });
    return;
  }
  gLaunchWaiting = true;
}

ListenerId AndroidReviewManager::AddFlowRequestCompleted(std::function<void()> handler) {
  std::lock_guard lock(gMutex);
  return gOnFlowRequestCompleted.Add(std::move(handler));
}

void AndroidReviewManager::RemoveFlowRequestCompleted(ListenerId id) {
  std::lock_guard lock(gMutex);
  gOnFlowRequestCompleted.Remove(id);
}

ListenerId AndroidReviewManager::AddCompleted(std::function<void()> handler) {
  std::lock_guard lock(gMutex);
  return gOnCompleted.Add(std::move(handler));
}

void AndroidReviewManager::RemoveCompleted(ListenerId id) {
  std::lock_guard lock(gMutex);
  gOnCompleted.Remove(id);
}

bool AndroidReviewManager::HasReviewInfo() {
  std::lock_guard lock(gMutex);
  return gPlayReviewInfo.has_value();
}

bool AndroidReviewManager::IsWaitingToLaunch() {
  std::lock_guard lock(gMutex);
  return gLaunchWaiting;
}

void AndroidReviewManager::Reset() {
  std::lock_guard lock(gMutex);
  // Counting on, not back to 0, keeps a pending request's number from matching again.
  ++gManager;
  gPlayReviewInfo.reset();
  gLaunchWaiting = false;
  gOnFlowRequestCompleted.Clear();
  gOnCompleted.Clear();
}

}  // namespace tumbo
