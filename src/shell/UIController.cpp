#include "shell/UIController.h"

#include <algorithm>

#include "engine/DiceController.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PressGate.h"
#include "services/AnalyticsController.h"
#include "shell/Openable.h"
#include "shell/Popup.h"
#include "shell/ResponsivityController.h"
#include "shell/InterfacePreferences.h"
#include "shell/SafeAreaScaler.h"

namespace tumbo {

void UIController::OnCreated() {
  SceneObject& canvas = GetScene().Require("Canvas");
  SceneObject* slider = nullptr;
  for (const auto& child : canvas.Children())
    if (child->Name() == "PanelSlider") slider = child.get();
  TUMBO_ASSERT(slider, "the object \"Canvas\" needs a direct child \"PanelSlider\" (the screens' strip)");
  _panelSlider = &slider->RequireComponent<RectTransform>();

  TUMBO_ASSERT(!screens.empty(), "UIController::screens is empty: hand it the screen table before creation");
  std::vector<Openable*> openables = canvas.GetComponentsInChildren<Openable>(true);
  TUMBO_ASSERT(!openables.empty(), "no screen (Openable) under \"Canvas\"");
  for (Openable* s : openables) {
    UiScreen v = s->GetUiScreen();
    TUMBO_ASSERT(!_openables.contains(v),
                 "two screens are registered as " + NameOf(v) + ": '" +
                     _openables[v]->Object().Name() + "' and '" + s->Object().Name() + "'");
    _openables[v] = s;
    s->Object().SetActive(v == UiScreen::Main);
  }
  PlaceScreens();
  UiSystem::Of(GetScene()).OnKeyPressedListener.Subscribe(*this, [this](Key key) { OnKeyPressed(key); });
  for (const ScreenEntry& row : screens)
    TUMBO_ASSERT(_openables.contains(row.screen), "no screen is registered as " + std::string(row.name));
}

std::string UIController::NameOf(UiScreen screen) const {
  for (const ScreenEntry& row : screens)
    if (row.screen == screen) return std::string(row.name);
  return "screen value " + std::to_string(static_cast<int>(screen));
}

Openable& UIController::GetOpenable(UiScreen screen) const {
  auto it = _openables.find(screen);
  TUMBO_ASSERT(it != _openables.end(), "no screen is registered as " + NameOf(screen));
  return *it->second;
}

void UIController::OnFirstActive() { FitSafeArea(); }

void UIController::OnUpdate(float) {
  const glm::vec2 reference = canvasScaler ? canvasScaler->referenceResolution : glm::vec2(0.0f);
  if (Screen::Width() != _fittedWidth || Screen::Height() != _fittedHeight || !(Screen::SafeArea() == _fittedArea) ||
      reference != _fittedReference) {
    FitSafeArea();
  } else if (float playableTop = PlayableTop(_playableSpan.y); playableTop != _playableTop) {
    _playableTop = playableTop;
    _pendingPlayable = PlayableScreen{{0.0f, _playableSpan.x, 0.0f}, {1.0f, playableTop, 0.0f}};
  }
  ApplyPlayableScreen();
}

// Screens sit one screen width plus the gap apart; the width follows the window's.
void UIController::PlaceScreens() {
  const float pitch = _openables.at(UiScreen::Main)->Object().RequireComponent<RectTransform>().Size().x + kScreenGap;
  for (auto& [screen, openable] : _openables) {
    auto row = std::find_if(screens.begin(), screens.end(), [s = screen](const ScreenEntry& e) { return e.screen == s; });
    TUMBO_ASSERT(row != screens.end(), "no screen table row for the screen registered as '" + openable->Object().Name() + "'");
    auto slot = static_cast<float>(row->slot);
    openable->Object().RequireComponent<RectTransform>().anchoredPosition = {pitch * slot, 0.0f};
    _sliderPositions[screen] = -pitch * slot;
  }
  // The strip rests where the target sits; a running slide is retargeted to the new spacing.
  if (_slide.IsActive() && InterfacePreferences::ReducesMotion(GetScene())) {
    _slide.Kill();
    DropMotionCover();
    _panelSlider->anchoredPosition.x = _sliderPositions.at(_target);
    KeepOnlyTargetActive();
  } else if (_slide.IsActive()) {
    _slide.Kill();
    _slide = Tweens::NewSequence(GetScene());
    _slide.Append(Tweens::AnchorPosX(*_panelSlider, _sliderPositions.at(_target), animationTime * 0.5f).SetEase(Ease::Smooth));
    ComponentRef<UIController> self(this);
    _slide.AppendCallback([self] {
      if (UIController* c = self.Get()) c->KeepOnlyTargetActive();
    });
  } else {
    _panelSlider->anchoredPosition.x = _sliderPositions.at(_target);
  }
}

void UIController::FitSafeArea() {
  PixelRect area = Screen::SafeArea();
  const int W = Screen::Width(), H = Screen::Height();
  _fittedWidth = W;
  _fittedHeight = H;
  _fittedArea = area;
  _fittedReference = canvasScaler ? canvasScaler->referenceResolution : glm::vec2(0.0f);
  const auto fw = static_cast<float>(W), fh = static_cast<float>(H);
  const float bottom = area.y / fh;
  const float top = (area.y + area.height) / fh;
  _panelSlider->anchorMin = {area.x / fw, bottom};
  _panelSlider->anchorMax = {(area.x + area.width) / fw, top};
  PlaceScreens();
  // A bar stays hidden where the safe area reaches the edge (a later fit may hide it again).
  if (RectTransform* bar = topBorder.Get()) {
    if (top < 1.0f) bar->SetAnchors({0.0f, top}, {1.0f, 1.0f});
    bar->Object().SetActive(top < 1.0f);
  }
  if (RectTransform* bar = bottomBorder.Get()) {
    if (bottom > 0.0f) bar->SetAnchors({0.0f, 0.0f}, {1.0f, bottom});
    bar->Object().SetActive(bottom > 0.0f);
  }
  float hud = 0.0f;
  if (RectTransform* h = mainHud.Get()) {
    float reference = canvasScaler ? canvasScaler->referenceResolution.y : 1280.0f;
    hud = h->Size().y / reference;
  }
  _playableSpan = {bottom + hud, top};
  _playableTop = PlayableTop(top);
  _pendingPlayable = PlayableScreen{{0.0f, bottom + hud, 0.0f}, {1.0f, _playableTop, 0.0f}};
  ApplyPlayableScreen();
  Log::Info(SafeAreaLogLine(_panelSlider->Object().Name(), area, W, H));
}

// The top edge comes down to the lowest bottom edge of what the screen shows at its top, so that
// no die comes to rest under the total, a corner button or the side view; never below the bar.
float UIController::PlayableTop(float top) const {
  float playableTop = top;
  auto keepBelow = [&playableTop](const RectTransform* item) {
    Canvas* canvas = item ? item->GetCanvas() : nullptr;
    if (canvas) playableTop = std::min(playableTop, item->CanvasBounds().y * canvas->ScaleFactor() / static_cast<float>(Screen::Height()));
  };
  for (const ComponentRef<RectTransform>& item : mainTopItems) keepBelow(item.Get());
  if (RectTransform* panel = mainTopPanel.Get(); panel && panel->Object().ActiveSelf()) keepBelow(panel);
  return std::max(playableTop, _playableSpan.x);
}

// The walls of the rolling area never move under flying dice: a fit made during a roll reaches
// the rolling area once the roll has ended.
void UIController::ApplyPlayableScreen() {
  if (!_pendingPlayable) return;
  auto* dice = GetScene().FindComponent<DiceController>(DiceController::kObjectName);
  if (dice && dice->IsRolling()) return;
  GetScene()
      .RequireComponent<ResponsivityController>(ResponsivityController::kObjectName)
      .SetPlayableScreen(_pendingPlayable->min, _pendingPlayable->max);
  _pendingPlayable.reset();
}

void UIController::SwitchPanel(UiScreen fromPanel, UiScreen toPanel, bool skipAnimation,
                               OnAnimationEnded onAnimationEnded) {
  // A later switch supersedes a running slide: the strip turns towards the new target from where
  // it is, and the superseded switch ends without its callback. Whatever overlapped, exactly the
  // target is active when the slide ends.
  _slide.Kill();
  _target = toPanel;
  PressGate::On(_panelSlider->Object()).Shut();  // opened again when the slide ends
  Openable& target = GetOpenable(toPanel);
  target.Object().SetActive(true);
  target.OnOpening();
  if (OnScreenOpeningListener.HasListeners()) OnScreenOpeningListener.Invoke(toPanel);

  const bool fade = !skipAnimation && motionCover.Get() && InterfacePreferences::ReducesMotion(GetScene());
  if (!fade) DropMotionCover();
  if (skipAnimation) {
    _panelSlider->anchoredPosition = {_sliderPositions.at(toPanel), 0.0f};
    KeepOnlyTargetActive();
    OnScreenOpenedListener.Invoke(toPanel);
  } else if (fade) {
    // Reduced motion: the cover fades in over the screen left, the strip jumps, the cover fades
    // out over the target. A fade that was cut short goes on from the cover's present shade.
    Image& cover = *motionCover.Get();
    glm::vec4 opaque = cover.color, clear = cover.color;
    opaque.a = 1.0f;
    clear.a = 0.0f;
    if (!cover.Object().ActiveSelf()) cover.color = clear;
    cover.Object().SetActive(true);
    const float half = std::min(animationTime, kFadeSeconds) * 0.5f;
    ComponentRef<UIController> self(this);
    _slide = Tweens::NewSequence(GetScene());
    _slide.Append(Tweens::Color(cover, opaque, half));
    _slide.AppendCallback([self, toPanel] {
      if (UIController* c = self.Get()) c->_panelSlider->anchoredPosition = {c->_sliderPositions.at(toPanel), 0.0f};
    });
    _slide.Append(Tweens::Color(cover, clear, half));
    _slide.AppendCallback([self, toPanel, done = std::move(onAnimationEnded)] {
      UIController* c = self.Get();
      if (!c) return;
      c->DropMotionCover();
      c->KeepOnlyTargetActive();
      c->OnScreenOpenedListener.Invoke(toPanel);
      if (done) done();
    });
  } else {
    (void)fromPanel;  // the screen left behind is whichever is active besides the target
    // The anchored x is the strip's local x whenever the safe area is centred across; moving the
    // anchored x keeps the screens in place with a one-sided inset as well.
    _slide = Tweens::NewSequence(GetScene());
    _slide.Append(Tweens::AnchorPosX(*_panelSlider, _sliderPositions.at(toPanel), animationTime).SetEase(Ease::Smooth));
    ComponentRef<UIController> self(this);
    _slide.AppendCallback([self, toPanel, done = std::move(onAnimationEnded)] {
      UIController* c = self.Get();
      if (!c) return;
      c->KeepOnlyTargetActive();
      c->OnScreenOpenedListener.Invoke(toPanel);
      if (done) done();
    });
  }
  AnalyticsController::LogScreenOpen(NameOf(toPanel));
}

Popup* UIController::ModalPopup() const {
  SceneObject* canvas = GetScene().Find("Canvas");
  if (!canvas) return nullptr;
  Popup* top = nullptr;
  for (Popup* popup : canvas->GetComponentsInChildren<Popup>())
    if (popup->TakesInput()) top = popup;  // hierarchy order: the last is drawn on top
  return top;
}

void UIController::OnKeyPressed(Key key) {
  if (key != Key::Escape || IsSliding()) return;
  if (Popup* popup = ModalPopup()) {
    if (popup->ClosesFromOutside()) popup->CloseByOverlayClick();
    return;
  }
  Openable& screen = GetOpenable(_target);
  if (screen.BackButtonAvailable()) screen.GoBack();
}

void UIController::DropMotionCover() {
  if (Image* cover = motionCover.Get()) cover->Object().SetActive(false);
}

void UIController::KeepOnlyTargetActive() {
  for (auto& [screen, openable] : _openables) openable->Object().SetActive(screen == _target);
  PressGate::On(_panelSlider->Object()).Open();
}

}  // namespace tumbo
