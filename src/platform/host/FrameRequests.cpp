#include "platform/host/FrameRequests.h"

#include <algorithm>

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

FrameRequests& FrameRequests::Of(Scene& scene) {
  if (auto* r = scene.GetSystem<FrameRequests>()) return *r;
  return scene.AddSystem(std::make_unique<FrameRequests>(scene));
}

void FrameRequests::RequestFrames(float seconds) {
  TUMBO_ASSERT_MAIN_THREAD();
  // During frame N FrameCount() is N, between frames it is the last frame's: either way the
  // frame wanted is the next one.
  _wantedFrame = std::max(_wantedFrame, _scene.FrameCount() + 1);
  if (seconds > 0.0f) _until = std::max(_until, _scene.Time() + static_cast<double>(seconds));
}

void FrameRequests::Wake() {
  _woken.store(true);
  std::lock_guard lock(_wakerMutex);
  if (_waker) _waker();
}

bool FrameRequests::FrameWanted() const {
  return _woken.load() || _wantedFrame > _scene.FrameCount() || _scene.Time() < _until;
}

void FrameRequests::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(_wakerMutex);
  _waker = std::move(waker);
}

namespace {

// FNV-1a over bytes, chained: order matters, which is what a picture needs.
constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * kFnvPrime;
  return h;
}

template <class T>
std::uint64_t Mix(std::uint64_t h, const T& value) {
  return Mix(h, &value, sizeof value);
}

// What of an object can change the picture without going through a drawer: whether it and its
// components are switched on, and where it is. Inactive subtrees count only as inactive.
std::uint64_t MixObject(std::uint64_t h, const SceneObject& o) {
  const bool active = o.ActiveSelf() && !o.IsDestroyPending();
  h = Mix(h, active);
  if (!active) return h;
  const Transform& t = o.transform();
  const glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
  const glm::quat r = t.LocalRotation();
  const float pose[10] = {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
  h = Mix(h, pose, sizeof pose);
  for (const auto& c : o.Components()) h = Mix(h, c->IsEnabled());
  h = Mix(h, o.Children().size());
  for (const auto& child : o.Children()) h = MixObject(h, *child);
  return h;
}

}  // namespace

void FrameRequests::AddToPicture(std::uint64_t digest) {
  TUMBO_ASSERT_MAIN_THREAD();
  _picture = Mix(_picture == 0 ? kFnvOffset : _picture, digest);
}

void FrameRequests::FrameDrawn() {
  TUMBO_ASSERT_MAIN_THREAD();
  const std::uint64_t picture = MixObject(_picture == 0 ? kFnvOffset : _picture, _scene.Root());
  _picture = 0;
  if (_drawnBefore && picture != _lastPicture) _wantedFrame = std::max(_wantedFrame, _scene.FrameCount() + 1);
  _lastPicture = picture;
  _drawnBefore = true;
}

// A wake asks for one frame: the frame now starting is it (it drains the main-thread queue).
void FrameRequests::BeforeFrame(float) { _woken.store(false); }

}  // namespace tumbo
