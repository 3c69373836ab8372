#pragma once
// A named node of the scene tree: active flag, transform, components and children.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/host/Assert.h"
#include "platform/host/Component.h"
#include "platform/host/Transform.h"
#include "platform/host/TypeName.h"

namespace tumbo {

class Scene;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  [[nodiscard]] const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  [[nodiscard]] Transform& transform() { return _transform; }
  [[nodiscard]] const Transform& transform() const { return _transform; }
  [[nodiscard]] Scene& GetScene() const { return *_scene; }

  /// Show or hide (the object's own flag).
  void SetActive(bool active) { _activeSelf = active; }
  [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
  /// Own flag and every ancestor's.
  [[nodiscard]] bool ActiveInHierarchy() const;
  /// True once Scene::Destroy was called on it or an ancestor (it goes at the end of the frame).
  [[nodiscard]] bool IsDestroyPending() const { return _destroyPending; }

  [[nodiscard]] SceneObject* Parent() const { return _parent; }
  /// Moves the object under `parent` (nullptr = the scene root), keeping its local transform.
  /// With keepWorld, keeps its world pose instead.
  void SetParent(SceneObject* parent, bool keepWorld = false);
  [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& Children() const { return _children; }
  [[nodiscard]] std::size_t ChildCount() const { return _children.size(); }
  [[nodiscard]] SceneObject& Child(std::size_t i) const { return *_children.at(i); }
  /// Index among the parent's children (draw order for interface elements).
  [[nodiscard]] std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();
  /// Creates an empty child (active) under this object.
  SceneObject& CreateChild(std::string name);

  /// First descendant (depth first, this object excluded) with that name, or nullptr.
  [[nodiscard]] SceneObject* FindDescendant(std::string_view name) const;
  /// "/"-separated path of names from the scene root ("Canvas/Main/RollButton").
  [[nodiscard]] std::string Path() const;

  /// Adds a component. Its OnCreated runs at once on a live object, or when the build that is
  /// making this object finishes.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T& ref = *owned;
    AttachComponent(std::move(owned), ReadableTypeName<T>());
    return ref;
  }

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
    return nullptr;
  }
  /// Like GetComponent, but asserts that there is one.
  template <class T>
  [[nodiscard]] T& RequireComponent() const {
    T* t = GetComponent<T>();
    TUMBO_ASSERT(t, "object '" + _name + "' has no " + std::string(ReadableTypeName<T>()));
    return *t;
  }
  /// This object first, then its descendants in hierarchy order.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : _children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    if (includeInactive || ActiveInHierarchy()) CollectInChildren(out, includeInactive);
    return out;
  }
  /// This object first, then its ancestors.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  /// Token that lives exactly as long as this object; ObjectRef and ComponentRef watch it.
  [[nodiscard]] std::weak_ptr<const bool> AliveToken() const { return _alive; }

 private:
  friend class Scene;
  SceneObject(Scene& scene, std::string name);
  void AttachComponent(std::unique_ptr<Component> c, std::string_view typeName);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeSelf) return;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
    for (auto& child : _children) child->CollectInChildren(out, includeInactive);
  }

  Scene* _scene;
  std::string _name;
  Transform _transform;
  SceneObject* _parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _destroyPending = false;
  std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

/// A reference to a scene object that can tell when the object is gone.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(SceneObject* object)  // NOLINT(google-explicit-constructor): handles read like pointers
      : _object(object), _token(object ? object->AliveToken() : std::weak_ptr<const bool>{}) {}
  /// The object, or nullptr once it was freed.
  [[nodiscard]] SceneObject* Get() const { return _token.expired() ? nullptr : _object; }
  SceneObject* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  SceneObject* _object = nullptr;
  std::weak_ptr<const bool> _token;
};

/// A reference to a component that can tell when its object is gone.
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* component)  // NOLINT(google-explicit-constructor)
      : _component(component),
        _token(component ? component->Object().AliveToken() : std::weak_ptr<const bool>{}) {}
  [[nodiscard]] T* Get() const { return _token.expired() ? nullptr : _component; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* _component = nullptr;
  std::weak_ptr<const bool> _token;
};

}  // namespace tumbo
