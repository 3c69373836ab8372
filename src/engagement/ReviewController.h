#pragma once
// Asks the app store for a review once the hidden feature has been used a while (object
// "ReviewController"): the conditions, and the prompt at the exit from the rule overview. The
// store's completions arrive on its own thread; what they change (the date of the last prompt,
// the analytics event) is done on the main thread in the next frame.

#include "platform/host/Event.h"
#include "services/AsyncComponent.h"

namespace tumbo {

class ReviewController final : public AsyncComponent {
 public:
  static constexpr const char* kObjectName = "ReviewController";
  /// Days after a completed prompt before the next may show.
  static constexpr int kPauseDays = 30;

  /// No prompt completed within the pause, opened at least 3 times and more than 5 rigged rolls.
  [[nodiscard]] bool ConditionsApply() const;
  /// Launches the review flow (at once, or when the pending request succeeds).
  void Prompt();
  /// Requests a review flow, as AndroidReviewManager::Initialize.
  void Init();
  /// A launched flow completed: records the date and logs "completed_review_flow" (main thread).
  void OnReviewFlowCompleted();

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  friend class SceneObject;
  ReviewController() = default;
  ListenerId _completed = 0;
};

}  // namespace tumbo
