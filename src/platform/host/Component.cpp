/*
 * Forwards component lookups to the owning object, which must already be set, and stores
 * subscriptions with their owner.
 */
#include "platform/host/Component.h"

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

Transform& Component::transform() const { return _object->transform(); }
Scene& Component::GetScene() const { return _object->GetScene(); }
bool Component::IsActiveAndEnabled() const { return _enabled && _object->ActiveInHierarchy(); }

void OwnSubscription(Component& owner, Subscription subscription) {
  TUMBO_ASSERT(!owner._destroyed, "Subscribe with an owner that is already destroyed; subscribe before or use Add");
  // Destroying or clearing this list cancels the subscription.
  owner._subscriptions.push_back(std::move(subscription));
}

}  // namespace tumbo
