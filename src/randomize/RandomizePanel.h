#pragma once
// The full-screen animation of a randomization (object "RandomizePanel", over the screens and
// under the popups). Animate, times in seconds from the call:
//   panel       slides down from just above the screen in 0.25 (smooth) with the particles on;
//               at 0.25 OnAnimationEnded (the new look is applied behind it); particles off at 4.25
//   progress    grows from 0 to full width from 0.25 to 6.25 (circular ease-in)
//   overlay     darkens over the content from 6.25 to 6.75 (smooth); then content and overlay hide
//   background  fades out from 6.75 to 7.25 (smooth), revealing the new look; then Reset.
// Hidden between animations; it takes every press while shown.

#include "randomize/RandomizeController.h"
#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"
#include "platform/tween/Tween.h"
#include "shell/UiKit.h"

#include <glm/vec4.hpp>

namespace tumbo {

class Image;
class ParticleEmitter;
class RectTransform;

class RandomizePanel final : public Component, public RandomizeAnimation {
 public:
  static constexpr float kSlideSeconds = 0.25f;
  static constexpr float kTotalSeconds = 7.25f;

  /// Builds the panel (active until its first frame hides it) under the canvas
  /// (RandomizePanelLayout.cpp).
  static RandomizePanel& Build(SceneObject& canvas, const UiPalette& palette);

  void Animate() override;
  /// Just above the visible area, progress empty, content and transparent overlay shown,
  /// background opaque; hidden.
  void Reset();
  [[nodiscard]] bool IsAnimating() const { return _animating; }

  ObjectRef content;
  ComponentRef<ParticleEmitter> particle;
  ObjectRef progressBar;
  ComponentRef<Image> overlay;

  void OnCreated() override;
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  RandomizePanel() = default;
  void KillTracks();

  RectTransform* _rect = nullptr;
  Image* _background = nullptr;
  float _height = 0.0f;
  glm::vec4 _backgroundColor{0.223f, 0.223f, 0.223f, 1.0f};
  glm::vec4 _backgroundTransparent{0.223f, 0.223f, 0.223f, 0.0f};
  Sequence _panel;
  TweenHandle _progress;
  TweenHandle _overlay;
  TweenHandle _fade;
  bool _animating = false;
};

}  // namespace tumbo
