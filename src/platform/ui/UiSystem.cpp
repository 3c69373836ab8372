#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/host/FrameRequests.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PressGate.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiPainter.h"

namespace tumbo {
namespace {

UiClipRect PixelBounds(const glm::mat4& m, const UiRect& r) {
  glm::vec2 lo{INFINITY}, hi{-INFINITY};
  for (glm::vec2 c : {r.Min(), glm::vec2(r.x + r.width, r.y), r.Max(), glm::vec2(r.x, r.y + r.height)}) {
    glm::vec2 p = glm::vec2(m * glm::vec4(c, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x, hi.y};
}

std::optional<glm::vec2> Inverse2D(const glm::mat4& m, glm::vec2 p) {
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  if (std::abs(det) < 1e-12f) return std::nullopt;
  glm::vec2 q = p - glm::vec2(m[3][0], m[3][1]);
  return glm::vec2((d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det);
}

// Visits the active elements of a canvas in drawing order. `m` maps own space to pixels.
template <class F>
void Visit(SceneObject& o, const UiRect& rect, const glm::mat4& m, UiClipRect clip, bool writeLayout,
           F& f) {
  if (!o.ActiveSelf() || o.IsDestroyPending()) return;
  f(o, rect, m, clip);
  if (auto* mask = o.GetComponent<RectMask>(); mask && mask->IsEnabled()) clip = clip.Intersect(PixelBounds(m, rect));
  for (const auto& child : o.Children()) {
    auto* crt = child->GetComponent<RectTransform>();
    if (!crt) continue;  // not an interface element
    UiRect childRect = crt->RectIn(rect);
    if (writeLayout) {
      glm::vec2 p = crt->LocalPositionIn(rect);
      glm::vec3 lp = child->transform().LocalPosition();
      if (lp.x != p.x || lp.y != p.y) child->transform().SetLocalPosition({p.x, p.y, lp.z});
    }
    Visit(*child, childRect, m * crt->LocalMatrix(rect), clip, writeLayout, f);
  }
}

template <class F>
void WalkCanvas(Canvas& canvas, bool writeLayout, F&& f) {
  SceneObject& root = canvas.Object();
  if (!root.ActiveInHierarchy() || !canvas.IsEnabled()) return;
  RectTransform& rt = canvas.Rect();
  float sf = canvas.ScaleFactor();
  UiRect rect = rt.GetRect();
  if (writeLayout) {
    glm::vec2 p = rt.LocalPosition();
    glm::vec3 lp = root.transform().LocalPosition();
    root.transform().SetLocalPosition({p.x, p.y, lp.z});
  }
  glm::mat4 m = glm::scale(glm::mat4(1.0f), glm::vec3(sf, sf, 1.0f)) * rt.LocalMatrix({});
  Visit(root, rect, m, UiClipRect{}, writeLayout, f);
}

template <class T>
void ForEachComponent(SceneObject& o, auto&& f) {
  for (auto& c : o.Components())
    if (auto* t = dynamic_cast<T*>(c.get())) f(*t);
}

// A control the keyboard focus may land on, wherever it is.
bool TakesFocus(const SceneObject& o) {
  for (const auto& c : o.Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* s = dynamic_cast<const Selectable*>(c.get());
        s && s->focusable && s->IsInteractable() && dynamic_cast<const IPointerClickHandler*>(s))
      return true;
    if (auto* a = dynamic_cast<const IAdjustHandler*>(c.get()); a && a->TakesFocus()) return true;
  }
  return false;
}

bool IsAncestorOrSelf(const SceneObject* ancestor, const SceneObject* o) {
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

glm::vec2 Centre(const UiClipRect& r) { return {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f}; }

// The indices of `bounds` in reading order: rows from the top, each row left to right. A
// rectangle joins the row of the one above it when their middles are closer than half the lower
// of the two heights.
std::vector<std::size_t> ReadingOrder(const std::vector<UiClipRect>& bounds) {
  std::vector<std::size_t> byHeight(bounds.size());
  for (std::size_t i = 0; i < bounds.size(); ++i) byHeight[i] = i;
  std::stable_sort(byHeight.begin(), byHeight.end(),
                   [&](std::size_t a, std::size_t b) { return Centre(bounds[a]).y > Centre(bounds[b]).y; });
  std::vector<std::size_t> ordered;
  for (std::size_t begin = 0; begin < byHeight.size();) {
    const UiClipRect& first = bounds[byHeight[begin]];
    std::size_t end = begin + 1;
    while (end < byHeight.size()) {
      const UiClipRect& b = bounds[byHeight[end]];
      float half = std::min(first.y1 - first.y0, b.y1 - b.y0) * 0.5f;
      if (Centre(first).y - Centre(b).y >= half) break;
      ++end;
    }
    auto row = byHeight.begin() + static_cast<std::ptrdiff_t>(begin);
    auto rowEnd = byHeight.begin() + static_cast<std::ptrdiff_t>(end);
    std::stable_sort(row, rowEnd, [&](std::size_t a, std::size_t b) { return Centre(bounds[a]).x < Centre(bounds[b]).x; });
    ordered.insert(ordered.end(), row, rowEnd);
    begin = end;
  }
  return ordered;
}

}  // namespace

UiSystem& UiSystem::Of(Scene& scene) {
  if (auto* s = scene.GetSystem<UiSystem>()) return *s;
  return scene.AddSystem(std::make_unique<UiSystem>(scene));
}

void UiSystem::Register(Canvas& canvas) {
  if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end()) _canvases.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) { std::erase(_canvases, &canvas); }

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> out = _canvases;
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void UiSystem::UpdateLayout() {
  for (Canvas* c : Canvases()) WalkCanvas(*c, true, [](SceneObject&, const UiRect&, const glm::mat4&, UiClipRect) {});
}

void UiSystem::BuildDrawList(DrawList& out) {
  GlyphAtlas::Instance().BeginFrame();
  out.Clear(Screen::Width(), Screen::Height());
  for (Canvas* c : Canvases()) {
    float sf = c->ScaleFactor();
    WalkCanvas(*c, true, [&](SceneObject& o, const UiRect& rect, const glm::mat4& m, UiClipRect clip) {
      if (clip.Empty()) return;
      ForEachComponent<Graphic>(o, [&](Graphic& g) {
        if (!g.IsEnabled()) return;
        UiPainter painter(out, m, clip, sf);
        g.Populate(painter, rect);
      });
    });
  }
  DrawFocusRing(out);
  // Drop an empty trailing command.
  if (!out.commands.empty() && out.commands.back().indexCount == 0) out.commands.pop_back();
  // The interface's part of the frame's picture: a list unlike the last frame's wants the next
  // frame, whichever component changed it (FrameRequests).
  FrameRequests::Of(_scene).AddToPicture(out.Digest());
}

std::vector<RaycastResult> UiSystem::RaycastAll(glm::vec2 pixel) const {
  std::vector<RaycastResult> hits;
  for (Canvas* c : Canvases()) {
    WalkCanvas(*c, false, [&](SceneObject& o, const UiRect& rect, const glm::mat4& m, UiClipRect clip) {
      if (pixel.x < clip.x0 || pixel.x > clip.x1 || pixel.y < clip.y0 || pixel.y > clip.y1) return;
      ForEachComponent<Graphic>(o, [&](Graphic& g) {
        if (!g.raycastTarget || !g.IsEnabled()) return;
        auto local = Inverse2D(m, pixel);
        if (local && g.HitTest(*local, rect)) hits.push_back({&o, &g, c});
      });
    });
  }
  std::reverse(hits.begin(), hits.end());
  return hits;
}

bool UiSystem::IsPointerDown(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it != _pointers.end() && it->second.pressed;
}

const PointerEventData* UiSystem::Pointer(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it == _pointers.end() ? nullptr : &it->second;
}

void UiSystem::SetSelected(SceneObject* object) {
  SceneObject* old = _selected.Get();
  if (old == object) return;
  _selected = object;
  if (old) ForEachComponent<Selectable>(*old, [](Selectable& s) { s.OnDeselect(); });
  if (object) ForEachComponent<Selectable>(*object, [](Selectable& s) { s.OnSelect(); });
}

void UiSystem::PointerDown(int pointerId, glm::vec2 pixel) { _queue.push_back({Input::Kind::Down, pointerId, pixel, {}}); }
void UiSystem::PointerMove(int pointerId, glm::vec2 pixel) { _queue.push_back({Input::Kind::Move, pointerId, pixel, {}}); }
void UiSystem::PointerUp(int pointerId, glm::vec2 pixel) { _queue.push_back({Input::Kind::Up, pointerId, pixel, {}}); }
void UiSystem::Scroll(glm::vec2 pixel, glm::vec2 notches) {
  _queue.push_back({Input::Kind::Scroll, kMousePointer, pixel, notches});
}

void UiSystem::KeyDown(Key key) { _queue.push_back({Input::Kind::Key, kMousePointer, {}, {}, key}); }

void UiSystem::BeforeFrame(float) {
  ProcessInput();
  // A held press changes what it means as time passes (long presses, drags): frames while held.
  for (const auto& [id, p] : _pointers)
    if (p.pressed) {
      FrameRequests::Of(_scene).RequestFrames();
      break;
    }
}

SceneObject* UiSystem::InputOwner() const {
  SceneObject* owner = _inputOwner.Get();
  return owner && owner->ActiveInHierarchy() && !owner->IsDestroyPending() ? owner : nullptr;
}

SceneObject* UiSystem::TargetAt(glm::vec2 pixel) const {
  SceneObject* owner = InputOwner();
  for (const RaycastResult& hit : RaycastAll(pixel)) {
    if (!owner) return hit.object;
    for (SceneObject* o = hit.object; o; o = o->Parent())
      if (o == owner) return hit.object;
  }
  return nullptr;
}

void UiSystem::ProcessInput() {
  std::vector<Input> queue;
  queue.swap(_queue);
  for (const Input& in : queue) {
    // Asked for each input: a press may hand the screen to an owner (or take it back) for the
    // input queued after it in the same frame.
    const bool owned = InputOwner() != nullptr;
    if (in.kind == Input::Kind::Scroll) {
      HandleScroll(in.pixel, in.scroll);
      continue;
    }
    if (in.kind == Input::Kind::Key) {
      if (!owned && !HandleFocusKey(in.key)) OnKeyPressedListener.Invoke(in.key);
      continue;
    }
    PointerEventData& p = _pointers[in.pointerId];
    p.pointerId = in.pointerId;
    switch (in.kind) {
      case Input::Kind::Down:
        if (p.pressed) {  // a lost release: finish the old press first
          HandleUp(p, p.position);
          if (!owned) OnPointerReleasedListener.Invoke(p);
        }
        HandleDown(p, in.pixel);
        if (!owned) OnPointerPressedListener.Invoke(p);
        break;
      case Input::Kind::Move: HandleMove(p, in.pixel); break;
      case Input::Kind::Up:
        if (p.pressed) {
          HandleUp(p, in.pixel);
          if (!owned) OnPointerReleasedListener.Invoke(p);
        }
        break;
      case Input::Kind::Scroll:
      case Input::Kind::Key: break;
    }
  }
}

void UiSystem::UpdateHover(PointerEventData& p, SceneObject* target) {
  std::vector<ObjectRef>& old = _hovered[p.pointerId];
  std::vector<SceneObject*> chain;
  for (SceneObject* o = target; o; o = o->Parent()) chain.push_back(o);
  auto inChain = [&](SceneObject* o) { return std::find(chain.begin(), chain.end(), o) != chain.end(); };
  std::vector<SceneObject*> oldObjects;
  for (const ObjectRef& r : old)
    if (SceneObject* o = r.Get()) oldObjects.push_back(o);
  for (SceneObject* o : oldObjects)
    if (!inChain(o)) UiEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (std::find(oldObjects.begin(), oldObjects.end(), *it) == oldObjects.end())
      UiEvents::Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
  old.clear();
  for (SceneObject* o : chain) old.emplace_back(o);
}

void UiSystem::HandleDown(PointerEventData& p, glm::vec2 pixel) {
  _focused = nullptr;  // the pointer takes over from the keyboard
  SceneObject* target = TargetAt(pixel);
  p.swallowed = PressGate::HoldsOff(target);
  if (p.swallowed) target = nullptr;
  p.delta = pixel - p.position;
  p.position = pixel;
  p.pressPosition = pixel;
  p.currentRaycast = target;
  p.pressed = true;
  p.eligibleForClick = true;
  p.dragging = false;
  _lastPosition = pixel;
  UpdateHover(p, target);

  SceneObject* pressed =
      UiEvents::ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
  if (!pressed) pressed = UiEvents::GetEventHandler<IPointerClickHandler>(target);
  // A press elsewhere ends the selection; a selectable that takes the press selects itself.
  if (Selected() && Selected() != pressed) SetSelected(nullptr);
  if (pressed)
    if (auto* s = pressed->GetComponent<Selectable>(); s && s->IsInteractable() && s->IsActiveAndEnabled()) SetSelected(pressed);
  p.pointerPress = pressed;
  p.rawPointerPress = target;
  SceneObject* drag = UiEvents::GetEventHandler<IDragHandler>(target);
  p.pointerDrag = drag;
  if (drag)
    UiEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void UiSystem::HandleMove(PointerEventData& p, glm::vec2 pixel) {
  p.delta = pixel - p.position;
  p.position = pixel;
  _lastPosition = pixel;
  if (p.pointerId == kMousePointer || p.pressed) {
    SceneObject* target = TargetAt(pixel);
    p.currentRaycast = target;
    UpdateHover(p, target);
  }
  if (!p.pressed) return;
  SceneObject* drag = p.pointerDrag.Get();
  if (!drag) return;
  if (!p.dragging && glm::length(pixel - p.pressPosition) >= dragThreshold) {
    UiEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
    p.dragging = true;
    // The drag takes the press over: whatever was pressed is released without a click.
    if (SceneObject* pressed = p.pointerPress.Get(); pressed && pressed != drag) {
      UiEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
      p.eligibleForClick = false;
      p.pointerPress = nullptr;
    }
  }
  if (p.dragging) UiEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(p); });
}

void UiSystem::HandleUp(PointerEventData& p, glm::vec2 pixel) {
  if (pixel != p.position) HandleMove(p, pixel);
  _lastPosition = pixel;
  SceneObject* target = TargetAt(pixel);
  p.currentRaycast = target;
  p.pressed = false;
  SceneObject* pressed = p.pointerPress.Get();
  UiEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
  SceneObject* clickHandler = UiEvents::GetEventHandler<IPointerClickHandler>(target);
  if (pressed && pressed == clickHandler && p.eligibleForClick && !PressGate::HoldsOff(pressed))
    UiEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
  if (p.dragging)
    if (SceneObject* drag = p.pointerDrag.Get())
      UiEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
  p.dragging = false;
  p.eligibleForClick = false;
  p.pointerPress = nullptr;
  p.rawPointerPress = nullptr;
  p.pointerDrag = nullptr;
  // A finger leaves the screen: nothing stays hovered.
  UpdateHover(p, p.pointerId == kMousePointer ? target : nullptr);
}

void UiSystem::HandleScroll(glm::vec2 pixel, glm::vec2 notches) {
  SceneObject* target = TargetAt(pixel);
  if (PressGate::HoldsOff(target)) return;
  PointerEventData e;
  e.pointerId = kMousePointer;
  e.position = pixel;
  e.scrollDelta = notches;
  e.currentRaycast = target;
  UiEvents::ExecuteHierarchy<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
}

std::vector<UiSystem::FocusTarget> UiSystem::FocusTargets(const SceneObject* only) const {
  std::vector<FocusTarget> found;
  const UiClipRect screen{0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  for (Canvas* c : Canvases()) {
    float sf = c->ScaleFactor();
    WalkCanvas(*c, false, [&](SceneObject& o, const UiRect& rect, const glm::mat4& m, UiClipRect clip) {
      if ((only && &o != only) || !TakesFocus(o)) return;
      FocusTarget t{&o, PixelBounds(m, rect), sf, nullptr, clip.Intersect(screen)};
      // A control of a scroll list takes the focus in or out of view: the list scrolls to it (and
      // a scrolling page that holds the list scrolls to the list).
      for (SceneObject* up = o.Parent(); up && !t.outer; up = up->Parent()) {
        auto* scroll = up->GetComponent<ScrollRect>();
        if (!scroll || !scroll->IsActiveAndEnabled()) continue;
        (t.scroller ? t.outer : t.scroller) = scroll;
      }
      if (t.outer) {
        auto onScreen = [&](const ScrollRect& view) {
          const UiRect b = view.Object().RequireComponent<RectTransform>().CanvasBounds();
          return UiClipRect{b.x * sf, b.y * sf, (b.x + b.width) * sf, (b.y + b.height) * sf}.Intersect(screen);
        };
        t.outerViewport = onScreen(*t.outer);
        // The list's own view, as far as it lies on the screen: the page brings it into view.
        t.viewport = onScreen(*t.scroller);
      }
      const UiClipRect& room = t.outer ? t.outerViewport : t.viewport;
      if (!t.InView() && (!t.scroller || room.Empty())) return;
      found.push_back(t);
    });
  }
  std::erase_if(found, [&](const FocusTarget& t) { return !Reachable(t); });
  return found;
}

// Only what a press would reach: nothing else on top (a popup, its shade, an invisible zone) and
// no shut gate. The topmost hit at the centre (of the list's view, for a list's controls) is the
// control, a part of it, something behind it that holds it, nothing (a ring-shaped control shows
// what is behind its middle), or for a list anything in the list.
bool UiSystem::Reachable(const FocusTarget& t) const {
  if (PressGate::HoldsOff(t.object)) return false;
  // A list inside a scrolling page is reached where the page shows.
  ScrollRect* scroller = t.outer ? t.outer : t.scroller;
  SceneObject* owner = scroller ? &scroller->Object() : t.object;
  auto hits = RaycastAll(t.outer ? Centre(t.outerViewport) : t.scroller ? Centre(t.viewport) : Centre(t.bounds));
  SceneObject* hit = hits.empty() ? nullptr : hits.front().object;
  if (!hit || IsAncestorOrSelf(hit, owner)) return true;
  if (scroller) return IsAncestorOrSelf(owner, hit);
  for (SceneObject* o = hit; o; o = o->Parent()) {
    if (o == t.object) return true;
    if (TakesFocus(*o)) return false;
  }
  return false;
}

bool UiSystem::FocusTarget::InView() const {
  glm::vec2 centre = Centre(bounds);
  return centre.x >= viewport.x0 && centre.x <= viewport.x1 && centre.y >= viewport.y0 && centre.y <= viewport.y1;
}

std::optional<UiSystem::FocusTarget> UiSystem::FocusedTarget() const {
  SceneObject* focused = _focused.Get();
  if (!focused) return std::nullopt;
  auto found = FocusTargets(focused);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<UiSystem::FocusTarget> UiSystem::OrderedFocusTargets() const {
  // Reading order; a scroll list's controls come together where the list shows, in their own
  // reading order, and so do a scrolling page's (a list inside the page is one block of it).
  struct Block {
    std::vector<FocusTarget> targets;
    UiClipRect bounds;
  };
  auto order = [](std::vector<Block>& blocks) {
    std::vector<UiClipRect> bounds;
    for (const Block& b : blocks) bounds.push_back(b.bounds);
    std::vector<FocusTarget> out;
    for (std::size_t i : ReadingOrder(bounds)) out.insert(out.end(), blocks[i].targets.begin(), blocks[i].targets.end());
    return out;
  };
  // Groups `targets` by the scroll view `key` gives (nullptr: each on its own), in their order.
  auto group = [](const std::vector<FocusTarget>& targets, auto key, auto view) {
    std::vector<Block> blocks;
    std::map<const ScrollRect*, std::size_t> at;
    for (const FocusTarget& t : targets) {
      const ScrollRect* k = key(t);
      if (!k) {
        blocks.push_back({{t}, t.bounds});
        continue;
      }
      auto [it, added] = at.emplace(k, blocks.size());
      if (added) blocks.push_back({{}, view(t)});
      blocks[it->second].targets.push_back(t);
    }
    return blocks;
  };
  std::vector<Block> top = group(
      FocusTargets(nullptr), [](const FocusTarget& t) { return t.outer ? t.outer : t.scroller; },
      [](const FocusTarget& t) { return t.outer ? t.outerViewport : t.viewport; });
  for (Block& block : top) {
    if (block.targets.size() < 2 && !block.targets.front().scroller) continue;
    // Inside a view: its own controls one by one, a list in it as one block, each list in order.
    std::vector<Block> inner = group(
        block.targets, [](const FocusTarget& t) { return t.outer ? t.scroller : nullptr; },
        [](const FocusTarget& t) { return t.viewport; });
    for (Block& list : inner) {
      std::vector<Block> cards;
      for (const FocusTarget& t : list.targets) cards.push_back({{t}, t.bounds});
      list.targets = order(cards);
    }
    block.targets = order(inner);
  }
  return order(top);
}

std::vector<SceneObject*> UiSystem::FocusOrder() const {
  std::vector<SceneObject*> order;
  for (const FocusTarget& t : OrderedFocusTargets()) order.push_back(t.object);
  return order;
}

SceneObject* UiSystem::Focused() const {
  auto target = FocusedTarget();
  return target ? target->object : nullptr;
}

void UiSystem::MoveFocus(int direction) {
  auto order = OrderedFocusTargets();
  FrameRequests::Of(_scene).RequestFrames();
  if (order.empty()) {
    _focused = nullptr;
    return;
  }
  auto it = std::find_if(order.begin(), order.end(), [&](const FocusTarget& t) { return t.object == _focused.Get(); });
  auto n = static_cast<std::ptrdiff_t>(order.size());
  const FocusTarget& next = it == order.end() ? (direction > 0 ? order.front() : order.back())
                                              : order[static_cast<std::size_t>(((it - order.begin()) + direction + n) % n)];
  _focused = next.object;
  // The page first (to the list's view), then the list to the control.
  if (next.outer) next.outer->Reveal(next.scroller ? next.viewport : next.bounds, next.outerViewport);
  if (next.scroller) next.scroller->Reveal(next.bounds, next.viewport);
}

bool UiSystem::HandleFocusKey(Key key) {
  switch (key) {
    case Key::Tab: MoveFocus(1); return true;
    case Key::ShiftTab: MoveFocus(-1); return true;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
      glm::ivec2 step{key == Key::Right ? 1 : key == Key::Left ? -1 : 0, key == Key::Up ? 1 : key == Key::Down ? -1 : 0};
      if (SceneObject* focused = Focused()) {
        bool used = false;
        UiEvents::Execute<IAdjustHandler>(UiEvents::GetEventHandler<IAdjustHandler>(focused),
                                          [&](IAdjustHandler& h) { used = h.OnAdjust(step) || used; });
        if (used) {
          FrameRequests::Of(_scene).RequestFrames();
          return true;
        }
      }
      MoveFocus(step.x - step.y);  // right and down read on, left and up back
      return true;
    }
    case Key::Return:
    case Key::Space: {
      auto target = FocusedTarget();
      if (!target) return false;  // nothing focused: the key is the screen's
      PointerEventData e;
      e.pointerId = kMousePointer;
      e.position = e.pressPosition = Centre(target->bounds);
      e.currentRaycast = e.pointerPress = e.rawPointerPress = target->object;
      UiEvents::Execute<IPointerClickHandler>(target->object, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
      FrameRequests::Of(_scene).RequestFrames();
      return true;
    }
    default: return false;
  }
}

void UiSystem::DrawFocusRing(DrawList& out) const {
  auto target = FocusedTarget();
  if (!target || !target->InView()) return;  // no focus, or its list was scrolled away from it
  float gap = focusRingGap * target->canvasScale, width = focusRingWidth * target->canvasScale;
  float grow = gap + width;
  UiRect ring{target->bounds.x0 - grow, target->bounds.y0 - grow, target->bounds.x1 - target->bounds.x0 + 2.0f * grow,
              target->bounds.y1 - target->bounds.y0 + 2.0f * grow};
  UiPainter painter(out, glm::mat4(1.0f), UiClipRect{}, target->canvasScale);
  painter.FillRoundedRect(ring, grow + 8.0f * target->canvasScale, focusRingColor, width);
}

}  // namespace tumbo
