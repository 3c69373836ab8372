/*
 * Plays a user against a scene. A name is resolved to one object, the object to a screen pixel,
 * and the pixel becomes mouse input queued on the scene's UiSystem, which the next Frame delivers.
 * Hold and Drag build on CentreOf and that on Find, so a failure is reported once, where it
 * arises, and then handed up as a plain result. Time moves only through Frame and Wait, which tick
 * the scene directly or, with real pacing, run the frame loop on Pacing's fake clock.
 */
#include "platform/ui/WidgetDriver.h"

#include <atomic>
#include <cmath>
#include <vector>

#include "platform/host/FrameLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {
namespace {

// A match must begin at a path component: "Picker/Plus" fits "A/Picker/Plus" but not
// "A/BigPicker/Plus". The strict size test keeps the index of the slash in range.
bool PathEndsWith(const std::string& path, std::string_view name) {
  if (path == name) return true;
  return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
         path[path.size() - name.size() - 1] == '/';
}

// Depth first, parents before children. The object passed in is not tested itself, and an object
// about to be destroyed is skipped with its whole subtree.
void Collect(const SceneObject& o, std::string_view name, std::vector<SceneObject*>& out) {
  for (const auto& child : o.Children()) {
    if (child->IsDestroyPending()) continue;
    if (PathEndsWith(child->Path(), name)) out.push_back(child.get());
    Collect(*child, name, out);
  }
}

// The slack of a thousandth of a frame absorbs float error: 0.05 s is 3 frames, even if the
// division lands a hair above 3. Zero seconds give zero frames.
int FramesFor(float seconds) { return static_cast<int>(std::ceil(seconds / WidgetDriver::kFrame - 1e-3f)); }

}  // namespace

Failure WidgetDriver::Fail(std::string message) const {
  if (onError) onError(message);
  return Failure{std::move(message)};
}

Result<SceneObject*> WidgetDriver::Find(std::string_view name, bool allowInactive) {
  std::vector<SceneObject*> all;
  Collect(_scene.Root(), name, all);
  std::vector<SceneObject*> active;
  for (SceneObject* o : all)
    if (o->ActiveInHierarchy()) active.push_back(o);
  // Inactive matches count only when allowed and no active one exists, so one active and two
  // inactive matches are not ambiguous. Otherwise the pool may stay empty, and `all` tells an
  // inactive object from a missing one.
  std::vector<SceneObject*>& pool = !active.empty() || !allowInactive ? active : all;
  if (pool.size() == 1) return pool.front();
  const std::string quoted = "'" + std::string(name) + "'";
  if (pool.empty()) {
    if (!all.empty()) return Fail("no active object named " + quoted + " (" + all.front()->Path() + " is inactive)");
    return Fail("no object named " + quoted);
  }
  std::string paths;
  for (std::size_t i = 0; i < pool.size() && i < 4; ++i) paths += (i ? ", " : "") + pool[i]->Path();
  return Fail(quoted + " is ambiguous: " + std::to_string(pool.size()) + " objects match (" + paths +
              "); use more of the path");
}

Result<glm::vec2> WidgetDriver::CentreOf(std::string_view name) {
  auto found = Find(name);
  if (!found) return Failure{found.Error()};
  auto* rt = (*found)->GetComponent<RectTransform>();
  Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  if (!canvas) return Fail(std::string(name) + " is not an interface element");
  // Bounds are read from the last layout, so it is refreshed first; otherwise the press could land
  // where the element used to be.
  UiSystem::Of(_scene).UpdateLayout();
  return canvas->CanvasToScreen(rt->CanvasBounds().Center());
}

Status WidgetDriver::ScrollTo(std::string_view name) {
  auto found = Find(name);
  if (!found) return Failure{found.Error()};
  auto* rt = (*found)->GetComponent<RectTransform>();
  Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  if (!canvas) return Fail(std::string(name) + " is not an interface element");
  // The walk climbs from the parent and inserts at the front, which leaves the outermost view
  // first.
  std::vector<ScrollRect*> views;
  for (SceneObject* up = (*found)->Parent(); up; up = up->Parent())
    if (auto* scroll = up->GetComponent<ScrollRect>(); scroll && scroll->IsActiveAndEnabled()) views.insert(views.begin(), scroll);
  // Canvas units to pixels, as Reveal is given both rectangles in pixels.
  auto pixels = [canvas](const RectTransform& r) {
    const UiRect b = r.CanvasBounds();
    const float k = canvas->ScaleFactor();
    return UiClipRect{b.x * k, b.y * k, (b.x + b.width) * k, (b.y + b.height) * k};
  };
  for (ScrollRect* view : views) {
    // Laid out again for each view: revealing in an outer view moves the inner ones, so earlier
    // bounds no longer hold.
    UiSystem::Of(_scene).UpdateLayout();
    view->StopMovement();
    view->Reveal(pixels(*rt), pixels(view->Object().RequireComponent<RectTransform>()));
  }
  Frame();
  return {};
}

glm::vec2 WidgetDriver::CanvasToPixel(glm::vec2 canvasPoint) const {
  return _scene.RequireComponent<Canvas>("Canvas").CanvasToScreen(canvasPoint);
}

Status WidgetDriver::Hold(std::string_view name, float seconds) {
  auto at = CentreOf(name);
  if (!at) return Failure{at.Error()};
  HoldAt(*at, seconds);
  return {};
}

// Both centres are taken before the press, so the end point stays put even if the drag itself
// moves `to`.
Status WidgetDriver::Drag(std::string_view from, std::string_view to, float seconds) {
  auto a = CentreOf(from);
  if (!a) return Failure{a.Error()};
  auto b = CentreOf(to);
  if (!b) return Failure{b.Error()};
  DragAt(*a, *b, seconds);
  return {};
}

// Down for one frame (the frame that delivers it), then `seconds` more, then up.
void WidgetDriver::HoldAt(glm::vec2 pixel, float seconds) {
  UiSystem& ui = UiSystem::Of(_scene);
  ui.PointerMove(UiSystem::kMousePointer, pixel);
  ui.PointerDown(UiSystem::kMousePointer, pixel);
  Frame();
  // For a tap this runs no frames: the press is delivered in one frame and the release in the
  // next.
  Wait(seconds);
  ui.PointerUp(UiSystem::kMousePointer, pixel);
  Frame();
}

void WidgetDriver::DragAt(glm::vec2 fromPixel, glm::vec2 toPixel, float seconds) {
  UiSystem& ui = UiSystem::Of(_scene);
  ui.PointerMove(UiSystem::kMousePointer, fromPixel);
  ui.PointerDown(UiSystem::kMousePointer, fromPixel);
  Frame();
  // 0.1 s makes 6 moves, the last with t = 1 on the target. Zero seconds still make one move,
  // which jumps straight there.
  const int steps = std::max(1, FramesFor(seconds));
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    ui.PointerMove(UiSystem::kMousePointer, fromPixel + (toPixel - fromPixel) * t);
    Frame();
  }
  ui.PointerUp(UiSystem::kMousePointer, toPixel);
  Frame();
}

Result<std::string> WidgetDriver::TextOf(std::string_view name) {
  auto found = Find(name, true);
  if (!found) return Failure{found.Error()};
  auto* text = (*found)->GetComponent<Text>();
  if (!text) return Fail(std::string(name) + " has no text");
  return text->text;
}

Result<bool> WidgetDriver::IsActive(std::string_view name) {
  auto found = Find(name, true);
  if (!found) return Failure{found.Error()};
  return (*found)->ActiveInHierarchy();
}

Result<bool> WidgetDriver::IsInteractable(std::string_view name) {
  auto found = Find(name, true);
  if (!found) return Failure{found.Error()};
  auto* control = (*found)->GetComponent<Selectable>();
  if (!control) return Fail(std::string(name) + " is not a control (no button, toggle or long-press control)");
  return control->IsInteractable();
}

// The window as the frame loop sees it, scripted: input is what the driver queued, a wait for
// events sleeps the fake clock to the end of the current wait.
struct WidgetDriver::Pacing final : FrameEventSource, FrameClock {
  explicit Pacing(Scene& scene)
      : loop(scene, *this, *this, [this, &scene] { UiSystem::Of(scene).BuildDrawList(list); }) {}

  // Each flag is cleared as it is read. When input is set, the || stops there and a pending wake
  // is left for the next Poll.
  bool Poll() override { return input.exchange(false) || woken.exchange(false); }
  // Jumps to the end of the current wait, but never backwards when SleepFor has already carried
  // the clock past it.
  void Wait() override { now = std::max(now, until); }
  void Wake() override { woken = true; }
  [[nodiscard]] bool QuitRequested() const override { return false; }
  [[nodiscard]] double Now() const override { return now; }
  void SleepFor(double seconds) override { now += std::max(0.0, seconds); }

  std::atomic<bool> input{false};
  std::atomic<bool> woken{false};
  double now = 0.0;
  double until = 0.0;
  DrawList list;
  FrameLoop loop;  // last: it takes the members above
};

WidgetDriver::WidgetDriver(Scene& scene) : _scene(scene) {}
// Defined here, where Pacing is complete, because the unique_ptr has to delete it.
WidgetDriver::~WidgetDriver() = default;

// Switching on again replaces the loop and starts its clock at 0.
void WidgetDriver::UseRealPacing(bool on) { _pacing = on ? std::make_unique<Pacing>(_scene) : nullptr; }

std::uint64_t WidgetDriver::PacedFrames() const { return _pacing ? _pacing->loop.FramesDrawn() : 0; }

void WidgetDriver::Frame() {
  if (!_pacing) {
    _scene.Tick(kFrame);
    return;
  }
  _pacing->input = true;
  // With the end of the wait at the present time, a wait for events inside the loop does not
  // advance the clock.
  _pacing->until = _pacing->now;
  _pacing->loop.RunOnce();
}

void WidgetDriver::Wait(float seconds) {
  const int n = FramesFor(seconds);
  if (!_pacing) {
    for (int i = 0; i < n; ++i) Frame();
    return;
  }
  // 0.5 s sets the end 30 periods ahead. An idle loop may jump there in one wait, so fewer than 30
  // frames may be drawn. The 1e-9 keeps rounding in the summed clock from causing an extra turn.
  Pacing& p = *_pacing;
  p.until = p.now + n / 60.0;  // the loop's own period (kFrame is its float)
  while (p.now + 1e-9 < p.until) p.loop.RunOnce();
}

void WidgetDriver::PressKey(Key key) {
  UiSystem::Of(_scene).KeyDown(key);
  Frame();
}

}  // namespace tumbo
