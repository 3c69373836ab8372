/*
 * Shows one provider page at a time and slides its neighbours in. A step updates the index,
 * parents the new page to a side holder and moves the whole strip; on completion the page changes
 * to the middle holder and the strip returns to 0. SetContentProvider must come before Refresh or
 * a step, and Refresh puts up the first page.
 */
#include "rulescreens/detail/Slider.h"

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

void Slider::OnCreated() {
  SceneObject* content = Object().FindDescendant("Content");
  TUMBO_ASSERT(content, "the slider needs a child \"Content\"");
  _contentRect = &content->RequireComponent<RectTransform>();
  _middleFrame = content->FindDescendant("MiddleFrame");
  _sideFrames[Left] = content->FindDescendant("LeftFrame");
  _sideFrames[Right] = content->FindDescendant("RightFrame");
  TUMBO_ASSERT(_middleFrame && _sideFrames[Left] && _sideFrames[Right],
               "the slider's \"Content\" needs the holders \"MiddleFrame\", \"LeftFrame\" and \"RightFrame\"");
}

// Measured at each slide rather than once, so a resized window still slides one full width.
float Slider::ContentPosition(const std::string& direction) const {
  // The strip moves against the step: at width 600, "Right" ends at -600, which brings the right
  // holder into view.
  const float w = _contentRect->Size().x;
  return direction == Left ? w : -w;
}

void Slider::AssignToParent(RectTransform& frame, SceneObject& holder) {
  frame.Object().SetParent(&holder);
  frame.Object().SetActive(true);
}

void Slider::Refresh() {
  TUMBO_ASSERT(_contentProvider, "Slider::Refresh before SetContentProvider");
  // Landing a running slide first keeps its completion from later putting its own page over the
  // one chosen here.
  if (_slide.IsActive()) _slide.Kill(true);
  if (_currentFrame) _currentFrame->Object().SetActive(false);
  _currentFrame = _contentProvider->GetFrame(_index);
  AssignToParent(*_currentFrame, *_middleFrame);
}

void Slider::ToNext() {
  TUMBO_ASSERT(_contentProvider, "Slider::ToNext before SetContentProvider");
  // With five pages, index 4 gives 4 + 1 == 5, so the step wraps to 0 or, without looping, does
  // nothing.
  if (_index + 1 != _contentProvider->GetFrameCount()) {
    ++_index;
  } else if (shouldLoop) {
    _index = 0;
  } else {
    return;
  }
  AnimateNewFrame(Right);
}

void Slider::ToPrevious() {
  TUMBO_ASSERT(_contentProvider, "Slider::ToPrevious before SetContentProvider");
  if (_index == 0) {
    if (!shouldLoop) return;
    _index = _contentProvider->GetFrameCount() - 1;
  } else {
    --_index;
  }
  AnimateNewFrame(Left);
}

void Slider::AnimateNewFrame(const std::string& direction) {
  // Any other direction would make the map lookup below insert a null holder.
  TUMBO_ASSERT(direction == Left || direction == Right, "AnimateNewFrame takes \"Left\" or \"Right\"");
  if (_slide.IsActive()) _slide.Kill(true);  // the running slide lands first
  RectTransform* next = _contentProvider->GetFrame(_index);
  AssignToParent(*next, *_sideFrames[direction]);
  // The callback captures the page, not the index: a further step has already changed the index
  // when it makes this slide land.
  _slide = Tweens::AnchorPosX(*_contentRect, ContentPosition(direction), animationTime)
               .SetEase(Ease::Smooth)
               .OnComplete([this, next] {
                 if (_currentFrame && _currentFrame != next) _currentFrame->Object().SetActive(false);
                 _currentFrame = next;
                 AssignToParent(*_currentFrame, *_middleFrame);
                 // The middle holder is in view only with the strip at 0, so the reset belongs
                 // with the change of holder.
                 _contentRect->anchoredPosition = {0.0f, 0.0f};
               });
}

}  // namespace tumbo
