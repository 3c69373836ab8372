#include "shell/UIController.h"

#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/tween/Tween.h"
#include "services/AnalyticsController.h"
#include "shell/Openable.h"
#include "shell/ResponsivityController.h"
#include "shell/SafeAreaScaler.h"
#include "shell/UiHelper.h"

namespace tumbo {

void UIController::OnCreated() {
  SceneObject& canvas = GetScene().Require("Canvas");
  SceneObject* slider = nullptr;
  for (const auto& child : canvas.Children())
    if (child->Name() == "PanelSlider") slider = child.get();
  TUMBO_ASSERT(slider, "the object \"Canvas\" needs a direct child \"PanelSlider\" (the screens' strip)");
  _panelSlider = &slider->RequireComponent<RectTransform>();

  std::vector<Openable*> screens = canvas.GetComponentsInChildren<Openable>(true);
  TUMBO_ASSERT(!screens.empty(), "no screen (Openable) under \"Canvas\"");
  const float pitch = screens.front()->Object().RequireComponent<RectTransform>().Size().x + kScreenGap;
  for (Openable* s : screens) {
    UiScreen v = s->GetUiScreen();
    TUMBO_ASSERT(!_openables.contains(v),
                 "two screens are registered as " + std::string(UiScreenName(v)) + ": '" +
                     _openables[v]->Object().Name() + "' and '" + s->Object().Name() + "'");
    _openables[v] = s;
    s->Object().SetActive(v == UiScreen::Main);
    int slot = UiHelper::GetScreenPosition(v);
    s->Object().RequireComponent<RectTransform>().anchoredPosition = {pitch * static_cast<float>(slot), 0.0f};
    _sliderPositions[v] = -pitch * static_cast<float>(slot);
  }
  for (const auto& [screen, slot] : UiHelper::ScreenPositions) {
    (void)slot;
    TUMBO_ASSERT(_openables.contains(screen), "no screen is registered as " + std::string(UiScreenName(screen)));
  }
}

Openable& UIController::GetOpenable(UiScreen screen) const {
  auto it = _openables.find(screen);
  TUMBO_ASSERT(it != _openables.end(), "no screen is registered as " + std::string(UiScreenName(screen)));
  return *it->second;
}

void UIController::OnFirstActive() { FitSafeArea(); }

void UIController::OnUpdate(float) {
  if (Screen::Width() != _fittedWidth || Screen::Height() != _fittedHeight || !(Screen::SafeArea() == _fittedArea))
    FitSafeArea();
}

void UIController::FitSafeArea() {
  PixelRect area = Screen::SafeArea();
  const int W = Screen::Width(), H = Screen::Height();
  _fittedWidth = W;
  _fittedHeight = H;
  _fittedArea = area;
  const auto fw = static_cast<float>(W), fh = static_cast<float>(H);
  const float bottom = area.y / fh;
  const float top = (area.y + area.height) / fh;
  _panelSlider->anchorMin = {area.x / fw, bottom};
  _panelSlider->anchorMax = {(area.x + area.width) / fw, top};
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
  auto& responsivity = GetScene().RequireComponent<ResponsivityController>(ResponsivityController::kObjectName);
  responsivity.SetPlayableScreen({0.0f, bottom + hud, 0.0f}, {1.0f, top, 0.0f});
  Log::Info(SafeAreaLogLine(_panelSlider->Object().Name(), area, W, H));
}

void UIController::SwitchPanel(UiScreen fromPanel, UiScreen toPanel, bool skipAnimation,
                               OnAnimationEnded onAnimationEnded) {
  Openable& target = GetOpenable(toPanel);
  target.Object().SetActive(true);
  target.OnOpening();
  if (OnScreenOpeningListener.HasListeners()) OnScreenOpeningListener.Invoke(toPanel);

  if (skipAnimation) {
    _panelSlider->anchoredPosition = {_sliderPositions.at(toPanel), 0.0f};
    GetOpenable(fromPanel).Object().SetActive(false);
    OnScreenOpenedListener.Invoke(toPanel);
  } else {
    // The anchored x is the strip's local x whenever the safe area is centred across; moving the
    // anchored x keeps the screens in place with a one-sided inset as well.
    Sequence slide = Tweens::NewSequence(GetScene());
    slide.Append(Tweens::AnchorPosX(*_panelSlider, _sliderPositions.at(toPanel), animationTime).SetEase(Ease::Smooth));
    ComponentRef<UIController> self(this);
    slide.AppendCallback([self, fromPanel, toPanel, done = std::move(onAnimationEnded)] {
      UIController* c = self.Get();
      if (!c) return;
      c->GetOpenable(fromPanel).Object().SetActive(false);
      c->OnScreenOpenedListener.Invoke(toPanel);
      if (done) done();
    });
  }
  AnalyticsController::LogScreenOpen(toPanel);
}

}  // namespace tumbo
