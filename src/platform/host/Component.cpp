#include "platform/host/Component.h"

#include "platform/host/SceneObject.h"

namespace tumbo {

Transform& Component::transform() const { return _object->transform(); }
Scene& Component::GetScene() const { return _object->GetScene(); }
bool Component::IsActiveAndEnabled() const { return _enabled && _object->ActiveInHierarchy(); }

}  // namespace tumbo
