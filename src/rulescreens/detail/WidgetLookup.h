#pragma once
// Look-ups of a widget's parts by name, for the rule screens' components.

#include <string>
#include <string_view>

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

/// The component T on the direct child `name` of `o`, or nullptr (no child, or no T on it).
template <class T>
T* ChildComponent(const SceneObject& o, std::string_view name) {
  for (const auto& child : o.Children())
    if (child->Name() == name) return child->GetComponent<T>();
  return nullptr;
}

/// The component T on the first descendant `name` of `o`; asserts that both exist.
template <class T>
T& RequireDescendant(const SceneObject& o, std::string_view name) {
  SceneObject* found = o.FindDescendant(name);
  TUMBO_ASSERT(found, "'" + o.Name() + "' needs a descendant named \"" + std::string(name) + "\"");
  return found->RequireComponent<T>();
}

}  // namespace tumbo
