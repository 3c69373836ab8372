#pragma once
// The rewarded "video" of the local ads service, drawn by the app: a short full-screen clip
// (object "RewardedAdView", over every popup) with a countdown to the reward and a close button.
// Closing before the countdown has run out forfeits the reward; at its end the clip tells the
// service it was watched. Installs itself as the local service's presenter while it exists.

#include <functional>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"
#include "platform/services/LocalAdsService.h"
#include "shell/UiKit.h"

namespace tumbo {

class MainThreadQueue;
class Text;

class RewardedAdView final : public Component {
 public:
  /// Builds the hidden view into the popup layer (RewardedAdViewLayout.cpp).
  static RewardedAdView& Build(SceneObject& layer, const UiPalette& palette);

  /// Shows `clip` from its start (main thread). A clip still showing is closed first. From then
  /// until it closes the view owns the input: nothing beneath hears a key or a press.
  void Play(AdClip clip);
  /// An ad is being shown and its clip is on the way (main thread): the view takes the screen
  /// and the input at once, so nothing pressed meanwhile reaches beneath.
  void TakeScreen();
  /// The close button: ends the clip (with the reward only if it had run to its end).
  void OnCloseClicked();
  [[nodiscard]] bool IsPlaying() const { return _playing; }
  /// Seconds left before the reward, 0 once earned.
  [[nodiscard]] float SecondsLeft() const;

  ComponentRef<Text> countdown;
  ComponentRef<Text> caption;
  /// The bar along the bottom, scaled from 0 to 1 wide over the clip.
  ObjectRef progress;
  /// The moving shapes of the clip.
  std::vector<ObjectRef> shapes;

  void OnCreated() override;
  void OnUpdate(float dt) override;
  void OnDestroyed() override;

 private:
  friend class SceneObject;
  RewardedAdView() = default;
  void Draw();

  MainThreadQueue* _queue = nullptr;
  AdClip _clip;
  bool _playing = false;
  bool _earned = false;
  float _elapsed = 0.0f;
};

}  // namespace tumbo
