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
      if (!owned) OnKeyPressedListener.Invoke(in.key);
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

}  // namespace tumbo
