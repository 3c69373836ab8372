#include "shell/Popup.h"

#include <algorithm>

#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/PressGate.h"
#include "shell/InterfacePreferences.h"

namespace tumbo {
namespace {

constexpr float kGrow = 0.3333f, kSettle = 0.08333f, kCover = 0.25f, kReveal = 0.1666f;
const glm::vec3 kSmall{0.3f, 0.3f, 1.0f}, kLarge{1.05f, 1.05f, 1.0f}, kFull{1.0f, 1.0f, 1.0f};

}  // namespace

float Popup::FitScale() const {
  SceneObject* box = dialog.Get();
  auto* rect = box ? box->GetComponent<RectTransform>() : nullptr;
  Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!canvas) return 1.0f;
  const PixelRect safe = Screen::SafeArea();
  const glm::vec2 room = glm::vec2(static_cast<float>(safe.width), static_cast<float>(safe.height)) / canvas->ScaleFactor() -
                         2.0f * kFitMargin;
  const glm::vec2 size = rect->Size();
  if (size.x <= 0.0f || size.y <= 0.0f) return 1.0f;
  return std::clamp(std::min(room.x / size.x, room.y / size.y), 0.05f, 1.0f);
}

void Popup::OnUpdate(float) {
  SceneObject* box = dialog.Get();
  // Only a box this frame opened and animates (a dialog with an animation of its own fits its
  // box itself).
  if (!box || !_opened || _scale.IsActive()) return;
  const float fit = FitScale();
  if (box->transform().LocalScale().x != fit) box->transform().SetLocalScale({fit, fit, 1.0f});
}

void Popup::Initialize() {
  SceneObject* box = dialog.Get();
  TUMBO_ASSERT(box, "popup '" + Object().Name() + "' has no dialog box object");
  _background = box->GetComponent<Image>();
  TUMBO_ASSERT(_background, "the dialog box of popup '" + Object().Name() + "' needs an Image");
}

void Popup::Open() {
  TUMBO_ASSERT(_background, "Popup::Open on '" + Object().Name() + "' before Initialize");
  if (_opened) {
    _shouldReopen = true;
    return;
  }
  overlay->Object().SetActive(true);
  _closesFromOutside = allowCloseFromOverlay;
  if (allowCloseFromOverlay) _overlayClick = overlay->onClick.Subscribe(*this, [this] { CloseByOverlayClick(); });
  _background->SetEnabled(false);
  content->SetActive(false);
  PressGate::On(Object()).Open();
  Object().SetActive(true);
  StartOpenAnimation();
  _opened = true;
}

void Popup::StartOpenAnimation() {
  Scene& scene = GetScene();
  SceneObject& box = *dialog.Get();
  _scale.Kill();
  _cover.Kill();
  // Reduced motion: the box shows at its size at once and only the cover's fade plays.
  const bool zoom = !InterfacePreferences::ReducesMotion(scene);
  const float fit = FitScale();
  box.transform().SetLocalScale((zoom ? kSmall : kFull) * glm::vec3(fit, fit, 1.0f));
  if (zoom) {
    _scale = Tweens::NewSequence(scene);
    _scale.Append(Tweens::Scale(box, kLarge * glm::vec3(fit, fit, 1.0f), kGrow).SetEase(Ease::Smooth));
    _scale.Append(Tweens::Scale(box, kFull * glm::vec3(fit, fit, 1.0f), kSettle).SetEase(Ease::Smooth));
  }

  _background->color = _backgroundTransparent;
  _background->SetEnabled(true);
  Image& cover = *hideOverlay.Get();
  _cover = Tweens::NewSequence(scene);
  _cover.Append(Tweens::Color(cover, _backgroundColor, kCover).SetEase(Ease::Smooth));
  _cover.AppendCallback([this] {
    _background->SetEnabled(true);
    // The box itself becomes opaque too: left at its transparent start colour, the finished
    // dialog would show its controls floating over the screen.
    _background->color = _backgroundColor;
    content->SetActive(true);
    hideOverlay->color = _backgroundColor;
  });
  _cover.Append(Tweens::Color(cover, _backgroundTransparent, kReveal).SetEase(Ease::Smooth));
}

bool Popup::TakesInput() const {
  const Button* catcher = overlay.Get();
  return _opened && catcher && catcher->Object().ActiveSelf();
}

void Popup::Close() {
  if (!_opened) return;
  _closesFromOutside = false;
  _overlayClick.Cancel();
  overlay->Object().SetActive(false);
  // The controls stay in view while the box shrinks, but the first tap that closed it is the
  // last they take: a quick second tap on "Replace" must not replace again.
  PressGate::On(Object()).Shut();
  StartCloseAnimation();
}

void Popup::StartCloseAnimation() {
  Scene& scene = GetScene();
  SceneObject& box = *dialog.Get();
  _scale.Kill();
  _cover.Kill();
  const glm::vec3 fit{FitScale(), FitScale(), 1.0f};
  box.transform().SetLocalScale(kFull * fit);
  _scale = Tweens::NewSequence(scene);
  if (InterfacePreferences::ReducesMotion(scene)) {
    _scale.AppendInterval(kSettle + kGrow);  // the box stays at its size while the cover fades
  } else {
    _scale.Append(Tweens::Scale(box, kLarge * fit, kSettle).SetEase(Ease::Smooth));
    _scale.Append(Tweens::Scale(box, kSmall * fit, kGrow).SetEase(Ease::Smooth));
  }
  _scale.AppendCallback([this] {
    Object().SetActive(false);
    _opened = false;
    if (_shouldReopen) {
      Open();
      _shouldReopen = false;
    }
  });

  Image& cover = *hideOverlay.Get();
  _cover = Tweens::NewSequence(scene);
  _cover.AppendInterval(kReveal);
  _cover.AppendCallback([this] {
    _background->SetEnabled(false);
    content->SetActive(false);
    hideOverlay->color = _backgroundColor;
  });
  _cover.Append(Tweens::Color(cover, _backgroundTransparent, kCover).SetEase(Ease::Smooth));
}

void Popup::CloseByOverlayClick() {
  OnClosedFromOverlayListener.Invoke();
  Close();
}

}  // namespace tumbo
