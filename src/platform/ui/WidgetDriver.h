#pragma once
// Drives a scene's interface the way a user's finger would, by widget name: find, tap, hold,
// drag, and read what a widget shows. `tumbo drive` and the interface tests share it, so a test
// reads like the script a person would follow.
//
// Names: a scene object's name, or the end of its path ("AddRule/AmountPicker/PlusButton"). A
// name must match exactly one object; active objects are preferred, and the readers (text,
// active, interactable) fall back to inactive ones when no active object matches (a hidden score
// still has a text). Time: every frame is 1/60 s of the scene's clock; a press lasts one frame.
// Points are screen pixels from the bottom-left corner, or canvas units where a method says so.
//
// Failures (no such widget, several, not an interface element) are results; `onError`, when
// set, also hears each one (tests route it to the test's failure list).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/host/Result.h"
#include "platform/host/Scene.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

class WidgetDriver {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit WidgetDriver(Scene& scene);
  ~WidgetDriver();
  WidgetDriver(const WidgetDriver&) = delete;
  WidgetDriver& operator=(const WidgetDriver&) = delete;

  /// Frames as the app's window makes them: the real frame loop (FrameLoop) on a fake clock that
  /// moves in steps of kFrame, drawing the interface each frame. A frame comes for input and
  /// when something wants one (FrameRequests); otherwise the loop sleeps and scene time stands
  /// still until the next input or the end of the wait. Off (the default), every frame runs
  /// back to back, as `tumbo drive` does: a picture that differs between the two is something
  /// that forgot to ask for frames.
  void UseRealPacing(bool on);
  /// Frames drawn with real pacing so far.
  [[nodiscard]] std::uint64_t PacedFrames() const;

  /// Called with the message of every failure (may be empty).
  std::function<void(const std::string&)> onError;

  /// The one object `name` matches (see the top); `allowInactive` looks among inactive objects
  /// when no active one matches.
  Result<SceneObject*> Find(std::string_view name, bool allowInactive = false);
  /// The centre of an interface element in screen pixels (the layout is brought up to date).
  Result<glm::vec2> CentreOf(std::string_view name);
  /// A canvas point of the first canvas ("Canvas") in screen pixels.
  [[nodiscard]] glm::vec2 CanvasToPixel(glm::vec2 canvasPoint) const;

  /// Scrolls every scroll view that holds `name` (the outermost first) until `name` is in view,
  /// as a user would before tapping it; nothing when it already is. Then one frame.
  Status ScrollTo(std::string_view name);
  Status Tap(std::string_view name) { return Hold(name, 0.0f); }
  /// Presses the centre of `name`, keeps it down `seconds` more, releases.
  Status Hold(std::string_view name, float seconds);
  /// Presses `from`'s centre, moves to `to`'s centre in even steps over `seconds` (one move a
  /// frame, at least one), releases there.
  Status Drag(std::string_view from, std::string_view to, float seconds);
  void TapAt(glm::vec2 pixel) { HoldAt(pixel, 0.0f); }
  void HoldAt(glm::vec2 pixel, float seconds);
  void DragAt(glm::vec2 fromPixel, glm::vec2 toPixel, float seconds);
  /// A key press as the window delivers it, then one frame.
  void PressKey(Key key);

  /// The text of `name`'s Text component.
  Result<std::string> TextOf(std::string_view name);
  /// Active in the hierarchy.
  Result<bool> IsActive(std::string_view name);
  /// The interactable state of `name`'s control (button, toggle, long-press control).
  Result<bool> IsInteractable(std::string_view name);

  /// One frame of kFrame seconds (with real pacing: the frame that input makes).
  void Frame();
  /// Frames for `seconds` (rounded up to whole frames).
  void Wait(float seconds);

 private:
  struct Pacing;
  Failure Fail(std::string message) const;

  Scene& _scene;
  std::unique_ptr<Pacing> _pacing;
};

}  // namespace tumbo
