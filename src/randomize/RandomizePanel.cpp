/*
 * Plays the randomize animation as a slide sequence and up to three delayed tweens, all started
 * together by Animate and lined up only by their delays. Reset is both the start and the end
 * state: Animate calls it before starting the tracks, and the last fade calls it on completion.
 */
#include "randomize/RandomizePanel.h"

#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

void RandomizePanel::OnCreated() {
  _rect = &Object().RequireComponent<RectTransform>();
  _background = &Object().RequireComponent<Image>();
}

void RandomizePanel::OnFirstActive() {
  _height = _rect->Size().y;
  // An offset of one full height upwards puts the panel just above the screen, where the slide to
  // 0 begins.
  _rect->anchoredPosition = {0.0f, _height};
  Reset();
}

void RandomizePanel::KillTracks() {
  _panel.Kill();
  _progress.Kill();
  _overlay.Kill();
  _fade.Kill();
}

// Tracks are killed first so that an unfinished run cannot keep changing the values set here.
void RandomizePanel::Reset() {
  KillTracks();
  _animating = false;
  _rect->anchoredPosition = {0.0f, _height};
  if (SceneObject* bar = progressBar.Get()) bar->transform().SetLocalScale({0.0f, 1.0f, 1.0f});
  if (SceneObject* c = content.Get()) c->SetActive(true);
  if (Image* cover = overlay.Get()) {
    cover->color = _backgroundTransparent;
    cover->Object().SetActive(true);
  }
  _background->color = _backgroundColor;
  if (ParticleEmitter* emitter = particle.Get()) {
    emitter->Stop();
    emitter->Clear();
  }
  Object().SetActive(false);
}

void RandomizePanel::Animate() {
  // Measured again each time: the window may have changed size since the first frame.
  _height = _rect->Size().y;
  // Must follow the measurement, because it places the panel at _height, and precede
  // SetActive(true), because it hides the object.
  Reset();
  _animating = true;
  Object().SetActive(true);
  if (ParticleEmitter* emitter = particle.Get()) emitter->Play();
  Scene& scene = GetScene();

  _panel = Tweens::NewSequence(scene);
  _panel.Append(Tweens::AnchorPos(*_rect, {0.0f, 0.0f}, kSlideSeconds).SetEase(Ease::Smooth))
      .AppendCallback([this] { OnAnimationEndedListener.Invoke(); })
      .AppendInterval(4.0f)
      .AppendCallback([this] {
        if (ParticleEmitter* emitter = particle.Get()) emitter->Stop();
      });

  if (SceneObject* bar = progressBar.Get())
    _progress = Tweens::Scale(*bar, {1.0f, 1.0f, 1.0f}, 6.0f).SetDelay(kSlideSeconds).SetEase(Ease::InCirc);

  if (Image* cover = overlay.Get()) {
    // The cover ends opaque in the background's own grey at 6.75, so content and cover can be
    // hidden without a visible jump just as the background starts to fade.
    _overlay = Tweens::Color(*cover, _backgroundColor, 0.5f).SetDelay(6.25f).SetEase(Ease::Smooth).OnComplete([this] {
      if (SceneObject* c = content.Get()) c->SetActive(false);
      if (Image* o = overlay.Get()) o->Object().SetActive(false);
    });
  }
  _fade = Tweens::Color(*_background, _backgroundTransparent, 0.5f)
              .SetDelay(6.75f)
              .SetEase(Ease::Smooth)
              .OnComplete([this] { Reset(); });
}

}  // namespace tumbo
