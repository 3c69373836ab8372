#pragma once
// The navigation (object "UIController"): the screens of the screen table side by side on one
// horizontal strip ("PanelSlider", a child of "Canvas"), and SwitchPanel, the one way to change
// screens.
//
// When created it registers every Openable under the canvas at its table row's slot; when first active it
// fits the strip into the safe area, shows the filler bars outside it and hands the part of the
// screen left for the dice to the ResponsivityController. Order of a switch, as subscribers see
// it: target active -> its OnOpening -> OnScreenOpening -> (slide) -> from-screen inactive ->
// OnScreenOpened -> the caller's callback. The "ui_screen_opened" analytics event is logged when
// the switch starts. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host/Event.h"
#include "platform/host/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "shell/ScreenTable.h"
#include "shell/UiScreen.h"

namespace tumbo {

class Openable;
class Popup;

class UIController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "UIController";
  /// Canvas units between neighbouring screens on the strip.
  static constexpr float kScreenGap = 70.0f;

  using OnScreenOpening = Event<UiScreen>::Handler;
  using OnScreenOpened = Event<UiScreen>::Handler;
  using OnAnimationEnded = std::function<void()>;

  /// The screen table's rows (names, slots), set before creation; every row's screen needs its
  /// Openable under the canvas.
  std::vector<ScreenEntry> screens;
  /// Seconds of one slide (set on the scene object).
  float animationTime = 0.35f;
  /// The canvas's scaler; only its reference height is read.
  ComponentRef<CanvasScaler> canvasScaler;
  /// A full-screen cover in the screens' colour, inactive: with reduced motion a switch fades it
  /// in, puts the strip at the target and fades it out again, in at most kFadeSeconds.
  ComponentRef<Image> motionCover;
  static constexpr float kFadeSeconds = 0.2f;
  /// Filler bars above and below the safe area.
  ComponentRef<RectTransform> topBorder;
  ComponentRef<RectTransform> bottomBorder;
  /// The rolling screen's bottom bar; the dice stay above its height.
  ComponentRef<RectTransform> mainHud;
  /// What the rolling screen shows at its top (the total, its caption, the corner buttons):
  /// resting dice stay below the lowest of them, shown or not.
  std::vector<ComponentRef<RectTransform>> mainTopItems;
  /// A panel under them that comes and goes (the randomize side view's card): while its own
  /// active flag is on the dice stay below it as well; the walls follow once no roll runs.
  ComponentRef<RectTransform> mainTopPanel;

  Event<UiScreen> OnScreenOpeningListener;
  Event<UiScreen> OnScreenOpenedListener;

  /// Changes from `fromPanel` to `toPanel`; `onAnimationEnded` (may be empty) runs after the
  /// slide. With skipAnimation the strip jumps and the callback is not called. A switch made
  /// while a slide runs supersedes it: that slide's callback and opened event do not come, and
  /// when the new slide ends only `toPanel` is active.
  void SwitchPanel(UiScreen fromPanel, UiScreen toPanel, bool skipAnimation, OnAnimationEnded onAnimationEnded);

  ListenerId AddOnScreenOpening(OnScreenOpening h) { return OnScreenOpeningListener.Add(std::move(h)); }
  void RemoveOnScreenOpening(ListenerId id) { OnScreenOpeningListener.Remove(id); }
  ListenerId AddOnScreenOpened(OnScreenOpened h) { return OnScreenOpenedListener.Add(std::move(h)); }
  void RemoveOnScreenOpened(ListenerId id) { OnScreenOpenedListener.Remove(id); }

  /// While a slide runs, neither the screen leaving nor the one coming takes presses or keys
  /// (the strip's PressGate is shut): a second tap cannot land on what slides under the finger.
  [[nodiscard]] bool IsSliding() const { return _slide.IsActive(); }
  /// The screen the last switch went to: the one shown, or the one sliding in.
  [[nodiscard]] UiScreen CurrentScreen() const { return _target; }
  /// The screen registered under `screen` (every value has one after creation).
  [[nodiscard]] Openable& GetOpenable(UiScreen screen) const;
  /// Strip offset at which `screen` fills the view, canvas units.
  [[nodiscard]] float SliderPosition(UiScreen screen) const { return _sliderPositions.at(screen); }
  [[nodiscard]] RectTransform& PanelSlider() const { return *_panelSlider; }

  void OnCreated() override;
  void OnFirstActive() override;
  /// Fits again when the window changed size, the simulated safe area changed or the canvas's
  /// reference resolution changed (the interface scale).
  void OnUpdate(float dt) override;
  /// Escape closes the topmost popup that takes input as a tap outside it would (nothing when it
  /// may not be closed so), else goes back from the current screen (nothing on the rolling
  /// screen).
  void OnKeyPressed(Key key);
  /// The topmost popup that takes input, or nullptr: while there is one, keys reach nothing
  /// beneath it.
  [[nodiscard]] Popup* ModalPopup() const;

 private:
  friend class SceneObject;
  UIController() = default;
  void FitSafeArea();
  void PlaceScreens();
  void KeepOnlyTargetActive();
  // Ends a reduced-motion fade that was cut short: the cover goes.
  void DropMotionCover();
  void ApplyPlayableScreen();
  /// The row's name of `screen`, or its number when it has no row (for messages).
  [[nodiscard]] std::string NameOf(UiScreen screen) const;

  RectTransform* _panelSlider = nullptr;
  std::map<UiScreen, Openable*> _openables;
  std::map<UiScreen, float> _sliderPositions;
  /// The screen the last switch went to (active, or becoming the only active one).
  UiScreen _target = UiScreen::Main;
  Sequence _slide;
  /// The free part of the screen (viewport units) waiting to reach the rolling area.
  struct PlayableScreen {
    glm::vec3 min, max;
  };
  // Viewport height of the lowest bottom edge of the top items (and of the panel while it is
  // switched on), between the bar's top and `top`.
  [[nodiscard]] float PlayableTop(float top) const;

  std::optional<PlayableScreen> _pendingPlayable;
  glm::vec2 _playableSpan{0.0f, 1.0f};  // bottom and top of the safe area's free part, before the top items
  float _playableTop = 1.0f;
  int _fittedWidth = 0;
  int _fittedHeight = 0;
  PixelRect _fittedArea;
  glm::vec2 _fittedReference{0.0f};
};

}  // namespace tumbo
