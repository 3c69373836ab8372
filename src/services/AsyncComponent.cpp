/*
 * Posts work to the scene's queue together with a shared flag, so an entry that outlives its
 * component can still be tested and skipped without touching the component.
 */
#include "services/AsyncComponent.h"

#include "platform/host/Assert.h"
#include "platform/host/MainThreadQueue.h"

namespace tumbo {

void AsyncComponent::OnCreated() { _mainThreadQueue = &MainThreadQueue::Of(GetScene()); }

void AsyncComponent::OnDestroyed() { *_alive = false; }

void AsyncComponent::RunOnMainThread(OnMainThread onMainThread) {
  TUMBO_ASSERT(_mainThreadQueue, "RunOnMainThread before OnCreated: call AsyncComponent::OnCreated from the override");
  if (!onMainThread) return;
  _mainThreadQueue->Post([alive = _alive, work = std::move(onMainThread)] {
    if (*alive) work();
  });
}

}  // namespace tumbo
