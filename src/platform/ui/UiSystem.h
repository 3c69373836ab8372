#pragma once
// The interface's frame service: it knows every canvas of the scene, turns queued pointer input
// into pointer events at the start of each frame, answers raycasts and builds the draw list.
// One per scene (UiSystem::Of adds it on first use). Main thread only.

#include <map>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/host/Event.h"
#include "platform/host/Scene.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/PointerEvents.h"

namespace tumbo {

class Canvas;
class Graphic;
class ScrollRect;

/// The keys the app answers to on a desktop keyboard. ShiftTab is Tab with Shift held.
enum class Key { Space, Return, Plus, Minus, Escape, M, Tab, ShiftTab, Left, Right, Up, Down };

struct RaycastResult {
  /// The object of the graphic that was hit.
  SceneObject* object = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
};

class UiSystem final : public SceneSystem {
 public:
  static constexpr int kMousePointer = -1;

  /// The scene's system, added on first use.
  static UiSystem& Of(Scene& scene);
  explicit UiSystem(Scene& scene) : _scene(scene) {}

  /// Pixels a press must travel before it turns into a drag.
  float dragThreshold = 10.0f;

  /// Finger sizes (Graphic::minHitSize, kMinTouch) are canvas units of the interface at its base
  /// size. A larger interface lays out in a smaller canvas, where the same finger covers fewer
  /// units: this is canvas units per base unit (1 / the interface scale).
  void SetTouchScale(float canvasUnitsPerBaseUnit) { _touchScale = canvasUnitsPerBaseUnit; }
  [[nodiscard]] float TouchScale() const { return _touchScale; }

  // Input (pixels, bottom-left origin). Queued and turned into events at the next frame's start,
  // or at once by ProcessInput.
  void PointerDown(int pointerId, glm::vec2 pixel);
  void PointerMove(int pointerId, glm::vec2 pixel);
  void PointerUp(int pointerId, glm::vec2 pixel);
  /// Mouse wheel at `pixel`; `notches` +y scrolls content up (shows what is below).
  void Scroll(glm::vec2 pixel, glm::vec2 notches);
  /// A key went down; handled in order with the pointer input. Tab, Shift+Tab and the arrows
  /// belong to the keyboard focus; Return and Space activate the focused control when there is
  /// one. Every other key (and Return and Space without a focus) is raised as
  /// OnKeyPressedListener.
  void KeyDown(Key key);
  void ProcessInput();

  /// Raycast targets under a pixel, topmost first (later canvases, then later in drawing order).
  /// Inactive objects, disabled graphics, graphics with raycastTarget off and parts clipped away
  /// by a RectMask are never hit.
  [[nodiscard]] std::vector<RaycastResult> RaycastAll(glm::vec2 pixel) const;

  /// Raised for every press and release after the interface has handled it, whatever was hit
  /// (the pointer routing of the 3-D scene listens here).
  Event<const PointerEventData&> OnPointerPressedListener;
  Event<const PointerEventData&> OnPointerReleasedListener;
  /// Raised for every key press, at the start of the frame after it.
  Event<Key> OnKeyPressedListener;

  /// Last position of the mouse, or of the touch that moved last (pixels).
  [[nodiscard]] glm::vec2 PointerPosition() const { return _lastPosition; }
  [[nodiscard]] bool IsPointerDown(int pointerId) const;
  /// The state of a pointer (down, dragging, press target); nullptr for one never seen.
  [[nodiscard]] const PointerEventData* Pointer(int pointerId) const;

  /// Gives `owner` the whole input while it is active in the hierarchy (a full-screen clip that
  /// owns the screen): presses, moves and scrolls reach only its subtree, the press and release
  /// listeners (the 3-D scene beneath) hear nothing and no key is raised. A later call replaces
  /// the owner; nullptr, or the owner going inactive or away, ends it.
  void CaptureInput(SceneObject* owner) { _inputOwner = owner; }
  /// The object that owns the input now, or nullptr.
  [[nodiscard]] SceneObject* InputOwner() const;

  /// The selected element (the last interactable control pressed), or nullptr.
  [[nodiscard]] SceneObject* Selected() const { return _selected.Get(); }
  void SetSelected(SceneObject* object);

  // Keyboard focus. Tab and the arrows walk the focus targets in reading order (top to bottom,
  // rows left to right, wrapping at the ends). A focus target is a control (a Selectable that is
  // focusable, interactable and takes clicks, or an adjustable that takes the focus) that a
  // press at its centre would reach: active, not behind a popup, not under a shut press gate.
  // The controls of a scroll list take it also out of view (the list scrolls to show them).
  // Return and Space click it, the arrows adjust it when it (or a control around it) is
  // adjustable. A pointer press ends the focus. The focus ring is drawn over everything.

  /// The focused control, or nullptr (also when it stopped being a focus target).
  [[nodiscard]] SceneObject* Focused() const;
  /// Puts the focus on `object` (nullptr ends it); no check that it is a focus target.
  void SetFocused(SceneObject* object) { _focused = object; }
  /// The focus targets in reading order.
  [[nodiscard]] std::vector<SceneObject*> FocusOrder() const;
  /// The ring's colour (the theme sets it) and its width and gap in canvas units.
  glm::vec4 focusRingColor{0.1f, 0.45f, 1.0f, 1.0f};
  float focusRingWidth = 4.0f;
  float focusRingGap = 4.0f;

  /// Lays out every canvas (writing the local positions of the elements' Transforms) and builds
  /// the frame's draw list for a screen of Screen::Width() x Screen::Height() pixels.
  void BuildDrawList(DrawList& out);
  /// The layout part of BuildDrawList alone.
  void UpdateLayout();

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  /// Canvases in drawing order (sort order, then creation).
  [[nodiscard]] std::vector<Canvas*> Canvases() const;

  void BeforeFrame(float dt) override;

 private:
  float _touchScale = 1.0f;
  struct Input {
    enum class Kind { Down, Move, Up, Scroll, Key } kind;
    int pointerId;
    glm::vec2 pixel;
    glm::vec2 scroll;
    Key key = Key::Space;
  };
  void HandleDown(PointerEventData& p, glm::vec2 pixel);
  void HandleMove(PointerEventData& p, glm::vec2 pixel);
  void HandleUp(PointerEventData& p, glm::vec2 pixel);
  void HandleScroll(glm::vec2 pixel, glm::vec2 notches);
  void UpdateHover(PointerEventData& p, SceneObject* target);
  /// The topmost hit at `pixel` that may take input now (inside the input owner, if any).
  SceneObject* TargetAt(glm::vec2 pixel) const;
  // Handles a key the focus owns; false passes it on to the listeners.
  bool HandleFocusKey(Key key);
  void MoveFocus(int direction);
  struct FocusTarget {
    SceneObject* object;
    UiClipRect bounds;  // pixels
    float canvasScale;
    ScrollRect* scroller;  // the scroll list it is in, or nullptr
    UiClipRect viewport;   // the part of the screen it can show in (pixels)
    ScrollRect* outer = nullptr;  // the scroll view that holds that list (a scrolling page), or nullptr
    UiClipRect outerViewport{};   // the outer view's part of the screen (pixels)
    [[nodiscard]] bool InView() const;
  };
  // The focus targets (only `only`, when given), unordered.
  [[nodiscard]] std::vector<FocusTarget> FocusTargets(const SceneObject* only) const;
  [[nodiscard]] std::vector<FocusTarget> OrderedFocusTargets() const;
  [[nodiscard]] std::optional<FocusTarget> FocusedTarget() const;
  [[nodiscard]] bool Reachable(const FocusTarget& t) const;
  void DrawFocusRing(DrawList& out) const;

  Scene& _scene;
  std::vector<Canvas*> _canvases;
  std::vector<Input> _queue;
  std::map<int, PointerEventData> _pointers;
  std::map<int, std::vector<ObjectRef>> _hovered;
  ObjectRef _selected;
  ObjectRef _inputOwner;
  ObjectRef _focused;
  glm::vec2 _lastPosition{0.0f};
};

}  // namespace tumbo
