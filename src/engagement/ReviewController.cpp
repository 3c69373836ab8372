#include "engagement/ReviewController.h"

#include "services/Stats.h"
#include "platform/host/SceneObject.h"
#include "platform/services/AndroidReviewManager.h"
#include "services/AnalyticsController.h"

namespace tumbo {

// Subscribed once for the component's life rather than at each prompt: a prompt whose launch
// failed would otherwise stay subscribed, and the next one would record and log twice.
void ReviewController::OnCreated() {
  AsyncComponent::OnCreated();
  // On the store's thread: only hand over (work for a component gone by then is dropped).
  _completed = AndroidReviewManager::AddCompleted([this] { RunOnMainThread([this] { OnReviewFlowCompleted(); }); });
}

// The manager raises its events on the store's thread under its own lock, so the subscription is
// ended through it, not by the scene; no event is running for this component once it returns.
void ReviewController::OnDestroyed() {
  AndroidReviewManager::RemoveCompleted(_completed);
  AsyncComponent::OnDestroyed();
}

bool ReviewController::ConditionsApply() const {
  if (std::optional<DateTime> last = Stats::LastReviewPrompt(); last && Stats::WholeDaysSince(*last) < kPauseDays)
    return false;
  return Stats::TimesOpened() >= 3 && Stats::TimesCheated() > 5;
}

void ReviewController::Prompt() { AndroidReviewManager::LaunchFlow(); }

void ReviewController::Init() { AndroidReviewManager::Initialize(); }

void ReviewController::OnReviewFlowCompleted() {
  Stats::SetLastReviewPrompt(Stats::Now());
  AnalyticsController::LogCompletedReviewFlow();
}

}  // namespace tumbo
