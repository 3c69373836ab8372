#pragma once
// Base of the components that hear from service threads (the ads and store-review controllers):
// a callback arriving on any thread only queues its work, which then runs on the main thread in
// the next frame, through the scene's one hand-off (MainThreadQueue). Work queued for a component
// that has been destroyed by the time it would run is dropped.

#include <functional>
#include <memory>

#include "platform/host/Component.h"

namespace tumbo {

class MainThreadQueue;

class AsyncComponent : public Component {
 public:
  using OnMainThread = std::function<void()>;

  /// Any thread: queues `onMainThread` and returns at once. Empty callbacks are skipped.
  void RunOnMainThread(OnMainThread onMainThread);

  /// Takes the scene's hand-off. Subclasses that override call this first.
  void OnCreated() override;
  /// From now on queued work for this component is dropped.
  void OnDestroyed() override;

 protected:
  AsyncComponent() = default;

 private:
  MainThreadQueue* _mainThreadQueue = nullptr;
  // Read when the work runs (main thread); cleared on destroy (main thread).
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tumbo
