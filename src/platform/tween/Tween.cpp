/*
 * Moves values over time through shared TweenNodes: a factory makes a node and registers it with
 * the scene's TweenSystem, and the returned handle edits or kills that same node. After each frame
 * the system passes the nodes it plays to GoTo with their new time, which writes the value, runs
 * callbacks and marks the node complete. A sequence is a node too: once a step joins it, the
 * system drops that step and GoTo reaches it through the sequence, on the sequence's own time
 * line. Done nodes leave the list at the end of Advance.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/host/Assert.h"
#include "platform/host/FrameRequests.h"
#include "platform/tween/detail/TweenNode.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

// Smooth at t = 0.25 gives 0.0625 * 2.5 = 0.156; InCirc at t = 0.6 gives 1 - 0.8 = 0.2.
float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::Smooth: return t * t * (3.0f - 2.0f * t);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
  }
  return t;
}

namespace detail {

void GoTo(TweenNode& n, float time) {
  if (n.Done()) return;
  if (n.hasTarget && !n.target) {
    n.killed = true;  // the object is gone
    return;
  }
  // Time never runs back: a smaller time leaves elapsed as it was.
  n.elapsed = std::max(n.elapsed, time);
  float local = n.elapsed - n.delay;
  if (local < 0.0f) return;
  if (!n.started) {
    // The start value is read once, after the delay, so later loops restart from it and not from
    // where the last one ended.
    n.started = true;
    if (n.capture) n.capture();
  }
  switch (n.kind) {
    case TweenNode::Kind::Tween: {
      float p = 1.0f;
      if (n.duration > 0.0f) {
        float cycles = local / n.duration;
        // With duration 0.5 and loops 3, local 1.2 is 2.4 cycles and gives p = 0.4; from local 1.5
        // on it is the last cycle and p is exactly 1. A single play uses cycles directly, which is
        // below 1 here. A zero duration skips this and lands on the end at once.
        bool last = n.loops >= 0 && cycles >= static_cast<float>(std::max(n.loops, 1));
        p = last ? 1.0f : (n.loops == 1 ? cycles : cycles - std::floor(cycles));
      }
      if (n.apply) n.apply(Evaluate(n.ease, p));
      if (p >= 1.0f) n.complete = true;
      break;
    }
    case TweenNode::Kind::Interval:
      if (local >= n.duration) n.complete = true;
      break;
    case TweenNode::Kind::Callback:
      // Marked before the call, so a callback that kills its own handle finds the node done and
      // cannot run it twice.
      n.complete = true;
      if (n.callback) n.callback();
      break;
    case TweenNode::Kind::Sequence: {
      // Steps are kept in start order; a callback may kill the sequence.
      for (std::size_t i = 0; i < n.steps.size() && !n.killed; ++i) {
        auto step = n.steps[i];
        // Each step counts time from its own start: at sequence time 1.0, a step placed at 0.5 is
        // sent to 0.5, and a delay of its own is taken off that.
        if (local >= step.at) GoTo(*step.node, local - step.at);
      }
      // Killed from inside a step: leave before the sequence can be marked complete, so onComplete
      // does not run.
      if (n.killed) return;
      bool allDone = std::all_of(n.steps.begin(), n.steps.end(), [](const auto& s) { return s.node->Done(); });
      // Both tests matter: a step killed early does not shorten the sequence, and a step still
      // unfinished at the end holds it open. With no steps it completes on its first move.
      if (local >= n.end && allDone) n.complete = true;
      break;
    }
  }
  if (n.complete && n.onComplete) {
    // Moved out first, so it runs once and stays alive even if the callback sets another handler
    // on this node.
    auto done = std::move(n.onComplete);
    n.onComplete = nullptr;
    done();
  }
}

}  // namespace detail

using detail::TweenNode;

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (_node) _node->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (_node) {
    TUMBO_ASSERT(!_node->started, "SetDelay on a tween that already started");
    _node->delay = std::max(0.0f, seconds);
  }
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops) {
  if (_node) {
    TUMBO_ASSERT(_node->kind == TweenNode::Kind::Tween, "SetLoops is for tweens, not sequences or steps");
    TUMBO_ASSERT(!_node->started && !_node->inSequence, "SetLoops before the tween starts and outside sequences");
    TUMBO_ASSERT(loops == -1 || loops >= 1, "SetLoops takes -1 (for ever) or a count from 1");
    _node->loops = loops;
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (_node) _node->onComplete = std::move(callback);
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (!_node || _node->Done()) return;
  // Going 1e6 seconds beyond the planned end keeps rounding from leaving a step short. In a
  // sequence the remaining steps run in start order, callbacks included, before killed is set.
  if (complete) detail::GoTo(*_node, _node->Total() + 1e6f);
  _node->killed = true;
}

bool TweenHandle::IsActive() const { return _node && !_node->Done(); }
bool TweenHandle::IsComplete() const { return _node && _node->complete; }
float TweenHandle::TotalDuration() const { return _node ? _node->Total() : 0.0f; }

namespace {

// Appending 0.5 s and then 0.3 s puts them at 0 and 0.5 with end 0.8; joining 0.6 s then starts at
// 0.5 as well and moves end to 1.1.
void AddStep(TweenNode& seq, float at, const std::shared_ptr<TweenNode>& step) {
  TUMBO_ASSERT(seq.kind == TweenNode::Kind::Sequence, "steps can only be added to a sequence");
  TUMBO_ASSERT(!seq.started, "steps must be added before the sequence starts");
  TUMBO_ASSERT(!step->started && !step->inSequence, "a tween can join one sequence, before it starts");
  step->inSequence = true;
  at = std::max(0.0f, at);
  // upper_bound puts a step behind those with the same start time, so equal starts run in the
  // order they were added.
  auto pos = std::upper_bound(seq.steps.begin(), seq.steps.end(), at, [](float t, const auto& s) { return t < s.at; });
  seq.steps.insert(pos, {at, step});
  seq.lastStart = at;
  // The step's length is read once, here, so its delay and loops must be set before it is added.
  seq.end = std::max(seq.end, at + step->Total());
}

std::shared_ptr<TweenNode> MakeNode(Scene& scene, TweenNode::Kind kind) {
  auto n = std::make_shared<TweenNode>();
  n->kind = kind;
  n->bornFrame = scene.InFrame() ? scene.FrameCount() : 0;
  TweenSystem::Of(scene).Play(n);
  return n;
}

}  // namespace

Sequence& Sequence::Append(const TweenHandle& tween) {
  if (_node && tween.Node()) AddStep(*_node, _node->end, tween.Node());
  return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
  if (_node && tween.Node()) AddStep(*_node, _node->lastStart, tween.Node());
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenHandle& tween) {
  if (_node && tween.Node()) AddStep(*_node, atSeconds, tween.Node());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!_node) return *this;
  // Made without MakeNode: this node belongs to the sequence alone and is not registered with the
  // TweenSystem.
  auto n = std::make_shared<TweenNode>();
  n->kind = TweenNode::Kind::Interval;
  n->duration = std::max(0.0f, seconds);
  AddStep(*_node, _node->end, n);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(_node ? _node->end : 0.0f, std::move(callback));
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (!_node) return *this;
  auto n = std::make_shared<TweenNode>();
  n->kind = TweenNode::Kind::Callback;
  n->callback = std::move(callback);
  float lastStart = _node->lastStart;
  AddStep(*_node, atSeconds, n);
  _node->lastStart = lastStart;  // a callback is not something to Join
  return *this;
}

TweenSystem& TweenSystem::Of(Scene& scene) {
  if (auto* s = scene.GetSystem<TweenSystem>()) return *s;
  return scene.AddSystem(std::make_unique<TweenSystem>(scene));
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::Play(const std::shared_ptr<TweenNode>& node) {
  _playing.push_back(node);
  // A sleeping frame loop would otherwise not reach AfterFrame, and the new node would not move.
  FrameRequests::Of(_scene).RequestFrames();
}

void TweenSystem::AfterFrame(float dt) {
  Advance(dt);
  // Waits (delays, intervals) count as running: they end on scene time, which only passes in
  // frames.
  if (ActiveCount() > 0) FrameRequests::Of(_scene).RequestFrames();
}

void TweenSystem::Advance(float dt) {
  TUMBO_ASSERT(!_advancing, "TweenSystem::Advance called from a tween callback");
  _advancing = true;
  // Taken into a sequence since they were made: the sequence plays them.
  std::erase_if(_playing, [](const auto& n) { return n->inSequence; });
  // Callbacks may start tweens, which grows _playing; the copy keeps this loop valid and leaves
  // the new ones for the next call.
  auto playing = _playing;
  std::uint64_t frame = _scene.InFrame() ? _scene.FrameCount() : 0;
  for (auto& n : playing) {
    // Tested again for each node, because a callback earlier in this pass may have killed it or
    // put it into a sequence.
    if (n->inSequence || n->Done()) continue;
    // Outside a frame, frame is 0 and this test is off, so a direct Advance also moves nodes just
    // made.
    if (frame != 0 && n->bornFrame == frame) continue;
    detail::GoTo(*n, n->elapsed + dt);
  }
  std::erase_if(_playing, [](const auto& n) { return n->inSequence || n->Done(); });
  _advancing = false;
}

std::size_t TweenSystem::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(_playing.begin(), _playing.end(), [](const auto& n) { return !n->inSequence && !n->Done(); }));
}

namespace {
// Searches steps at every depth, so one step on the target is enough for the whole sequence to be
// killed, its steps on other objects included.
bool Animates(const TweenNode& n, const SceneObject& target) {
  if (n.hasTarget && n.target.Get() == &target) return true;
  return std::any_of(n.steps.begin(), n.steps.end(), [&](const auto& s) { return Animates(*s.node, target); });
}
}  // namespace

void TweenSystem::KillTweensOf(const SceneObject& target, bool complete) {
  for (auto n : _playing) {
    if (n->inSequence || n->Done() || !Animates(*n, target)) continue;
    TweenHandle(n).Kill(complete);
  }
}

void TweenSystem::KillAll() {
  // Only marks the nodes, with no jump to the end and no onComplete; Advance takes them off the
  // list.
  for (auto& n : _playing) n->killed = true;
}

namespace Tweens {
namespace {

template <class V, class Get, class Set>
TweenHandle ValueTween(SceneObject& target, V to, float duration, Get get, Set set) {
  auto n = MakeNode(target.GetScene(), TweenNode::Kind::Tween);
  n->duration = std::max(0.0f, duration);
  n->hasTarget = true;
  n->target = &target;
  // Shared by the two lambdas below: capture fills it and apply reads it. From 10 to 30 at eased
  // 0.25, apply writes 15.
  auto from = std::make_shared<V>();
  // A raw pointer, because the node owns these lambdas; a shared_ptr in them would be a cycle that
  // never frees the node.
  TweenNode* raw = n.get();
  n->capture = [raw, from, get] {
    if (SceneObject* o = raw->target.Get()) *from = get(*o);
  };
  n->apply = [raw, from, to, set](float e) {
    if (SceneObject* o = raw->target.Get()) set(*o, *from + (to - *from) * e);
  };
  return TweenHandle(n);
}

// Interface elements keep their position in their RectTransform; other objects in the Transform.
glm::vec3 GetLocal(SceneObject& o) {
  if (auto* rt = o.GetComponent<RectTransform>()) return {rt->LocalPosition(), o.transform().LocalPosition().z};
  return o.transform().LocalPosition();
}
void SetLocal(SceneObject& o, glm::vec3 p) {
  if (auto* rt = o.GetComponent<RectTransform>()) {
    rt->SetLocalPosition({p.x, p.y});
    o.transform().SetLocalPosition(p);  // the layout would write the same x and y
    return;
  }
  o.transform().SetLocalPosition(p);
}

}  // namespace

TweenHandle LocalMove(SceneObject& target, glm::vec3 to, float duration) {
  return ValueTween(target, to, duration, GetLocal, SetLocal);
}

TweenHandle LocalMoveX(SceneObject& target, float to, float duration) {
  return ValueTween(
      target, to, duration, [](SceneObject& o) { return GetLocal(o).x; },
      [](SceneObject& o, float x) {
        // Read afresh on each write, so a tween of another axis can run on the same object at the
        // same time.
        glm::vec3 p = GetLocal(o);
        SetLocal(o, {x, p.y, p.z});
      });
}

TweenHandle LocalMoveY(SceneObject& target, float to, float duration) {
  return ValueTween(
      target, to, duration, [](SceneObject& o) { return GetLocal(o).y; },
      [](SceneObject& o, float y) {
        glm::vec3 p = GetLocal(o);
        SetLocal(o, {p.x, y, p.z});
      });
}

TweenHandle AnchorPos(RectTransform& target, glm::vec2 to, float duration) {
  return ValueTween(
      target.Object(), to, duration, [](SceneObject& o) { return o.RequireComponent<RectTransform>().anchoredPosition; },
      [](SceneObject& o, glm::vec2 p) { o.RequireComponent<RectTransform>().anchoredPosition = p; });
}

TweenHandle AnchorPosX(RectTransform& target, float to, float duration) {
  return ValueTween(
      target.Object(), to, duration,
      [](SceneObject& o) { return o.RequireComponent<RectTransform>().anchoredPosition.x; },
      [](SceneObject& o, float x) { o.RequireComponent<RectTransform>().anchoredPosition.x = x; });
}

TweenHandle RotateZ(SceneObject& target, float degrees, float duration) {
  auto n = MakeNode(target.GetScene(), TweenNode::Kind::Tween);
  n->duration = std::max(0.0f, duration);
  n->hasTarget = true;
  n->target = &target;
  auto from = std::make_shared<glm::quat>();
  TweenNode* raw = n.get();
  n->capture = [raw, from] {
    if (SceneObject* o = raw->target.Get()) *from = o->transform().LocalRotation();
  };
  n->apply = [raw, from, degrees](float e) {
    // Turns the start rotation by a growing angle instead of blending two rotations, so 720
    // degrees really makes two full turns. Multiplying on the right makes it the object's own z
    // axis.
    if (SceneObject* o = raw->target.Get())
      o->transform().SetLocalRotation(*from * glm::angleAxis(glm::radians(degrees * e), glm::vec3(0, 0, 1)));
  };
  return TweenHandle(n);
}

TweenHandle Scale(SceneObject& target, glm::vec3 to, float duration) {
  return ValueTween(
      target, to, duration, [](SceneObject& o) { return o.transform().LocalScale(); },
      [](SceneObject& o, glm::vec3 s) { o.transform().SetLocalScale(s); });
}

TweenHandle Color(Graphic& target, glm::vec4 to, float duration) {
  // The graphic lives exactly as long as its object, which the node watches.
  Graphic* g = &target;
  return ValueTween(
      target.Object(), to, duration, [g](SceneObject&) { return g->color; },
      [g](SceneObject&, glm::vec4 c) { g->color = c; });
}

// There is no target to watch, so whatever apply refers to must outlive the tween, or the caller
// must kill it.
TweenHandle Float(Scene& scene, float from, float to, float duration, std::function<void(float)> apply) {
  auto n = MakeNode(scene, TweenNode::Kind::Tween);
  n->duration = std::max(0.0f, duration);
  n->apply = [from, to, apply = std::move(apply)](float e) { apply(from + (to - from) * e); };
  return TweenHandle(n);
}

TweenHandle DelayedCall(Scene& scene, float delay, std::function<void()> callback) {
  // Even with a delay of 0 the callback waits for the system's next advance and never runs inside
  // this call.
  auto n = MakeNode(scene, TweenNode::Kind::Callback);
  n->delay = std::max(0.0f, delay);
  n->callback = std::move(callback);
  return TweenHandle(n);
}

// Add the steps before the system first moves the sequence, since AddStep asserts that it has not
// started.
Sequence NewSequence(Scene& scene) { return Sequence(MakeNode(scene, TweenNode::Kind::Sequence)); }

}  // namespace Tweens

}  // namespace tumbo
