/*
 * Runs a clip from hand-over to close. One presenter callback takes the screen at once, while the
 * other posts the clip to the main-thread queue, where Play stores it and resets the timing. Each
 * update then adds the frame's time, reports the reward when the clip's length is reached, and
 * redraws from the elapsed time. Closing, replacing or destroying a playing clip calls its closed
 * callback.
 */
#include "ads/RewardedAdView.h"

#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "look/ColorHSL.h"
#include "platform/host/MainThreadQueue.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

void RewardedAdView::OnCreated() {
  _queue = &MainThreadQueue::Of(GetScene());
  LocalAdsService* service = LocalAdsService::Current();
  if (!service) return;
  MainThreadQueue* queue = _queue;
  // The posted work can run after this view is gone, so it tests this token before touching any
  // member.
  std::weak_ptr<const bool> alive = Object().AliveToken();
  // Called on the service's thread: the clip is shown in the next frame.
  service->SetPresenter(
      [this, queue, alive](AdClip clip) {
        queue->Post([this, alive, clip = std::move(clip)]() mutable {
          if (alive.expired()) {
            if (clip.closed) clip.closed();  // nobody to show it to: the ad still ends
            return;
          }
          Play(std::move(clip));
        });
      },
      // On the thread that shows the ad: the app's main thread.
      [this, alive] {
        if (!alive.expired()) TakeScreen();
      });
}

void RewardedAdView::TakeScreen() {
  Object().SetActive(true);
  UiSystem::Of(GetScene()).CaptureInput(&Object());
}

void RewardedAdView::OnDestroyed() {
  if (LocalAdsService* service = LocalAdsService::Current()) service->SetPresenter(nullptr);
  // The exchange empties the member before the call, so this callback cannot run a second time
  // from here.
  if (_playing && _clip.closed) std::exchange(_clip.closed, nullptr)();
}

void RewardedAdView::Play(AdClip clip) {
  if (_playing && _clip.closed) _clip.closed();
  _clip = std::move(clip);
  _playing = true;
  _earned = false;
  _elapsed = 0.0f;
  TakeScreen();
  Draw();
}

float RewardedAdView::SecondsLeft() const { return _earned ? 0.0f : std::max(0.0f, _clip.seconds - _elapsed); }

void RewardedAdView::OnCloseClicked() {
  // Also covers the time after TakeScreen when no clip has arrived yet: the press does nothing.
  if (!_playing) return;
  _playing = false;
  Object().SetActive(false);
  if (_clip.closed) std::exchange(_clip.closed, nullptr)();
  _clip = {};
}

void RewardedAdView::OnUpdate(float dt) {
  if (!_playing) return;
  _elapsed += dt;
  // The flag makes watchedToEnd fire once per clip, though updates go on until the user closes it.
  if (!_earned && _elapsed >= _clip.seconds) {
    _earned = true;
    if (_clip.watchedToEnd) _clip.watchedToEnd();
  }
  Draw();
}

void RewardedAdView::Draw() {
  const float left = SecondsLeft();
  // Rounded up, so 4.2 seconds left reads 5 and the count stays at 1 until the reward.
  if (Text* text = countdown.Get())
    text->SetText(_earned ? "Reward earned" : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))));
  if (Text* text = caption.Get()) text->SetText(_earned ? "Thanks for watching! Close to go back." : "A short video");
  // A clip of zero length counts as complete, which avoids dividing by zero.
  const float t = _clip.seconds > 0.0f ? std::min(1.0f, _elapsed / _clip.seconds) : 1.0f;
  if (SceneObject* bar = progress.Get()) bar->transform().SetLocalScale({t, 1.0f, 1.0f});
  // The clip itself: shapes circling the middle, turning and changing colour as it runs.
  const auto n = static_cast<float>(shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SceneObject* shape = shapes[i].Get();
    if (!shape) continue;
    const float phase = static_cast<float>(i) / n;
    // With six shapes, shape 1 starts at 60 degrees; all advance 0.15 of a turn per second.
    const float angle = 6.2831853f * (phase + 0.15f * _elapsed);
    // Swings between 120 and 220, offset by each shape's phase.
    const float radius = 170.0f + 50.0f * std::sin(1.7f * _elapsed + 6.2831853f * phase);
    auto* rect = shape->GetComponent<RectTransform>();
    rect->anchoredPosition = {radius * std::cos(angle), 80.0f + radius * std::sin(angle)};
    shape->transform().SetLocalRotation(glm::angleAxis(angle * 1.5f, glm::vec3(0, 0, 1)));
    if (auto* image = shape->GetComponent<Image>()) image->color = ColorHSL(phase + 0.08f * _elapsed, 0.8f, 0.6f).Rgb();
  }
}

}  // namespace tumbo
