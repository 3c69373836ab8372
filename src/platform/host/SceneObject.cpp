/*
 * Keeps the scene tree consistent while objects move within it. A parent owns its children through
 * unique_ptr and each child points back with a plain pointer; moving an object hands on the owning
 * pointer, so its address stays the same. Active state and paths are worked out by walking up the
 * tree, name searches by walking down. New children and attached components are passed to the
 * Scene.
 */
#include "platform/host/SceneObject.h"

#include <algorithm>

#include "platform/host/Scene.h"

namespace tumbo {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->_parent)
    if (!o->_activeSelf) return false;
  return true;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  TUMBO_ASSERT_MAIN_THREAD();
  if (!parent) parent = &_scene->Root();
  TUMBO_ASSERT(_parent, "the scene root cannot be re-parented");
  // Meeting this object on the way up from the new parent means a cycle, which would cut the
  // subtree off from the root.
  for (SceneObject* p = parent; p; p = p->_parent)
    TUMBO_ASSERT(p != this, "cannot parent '" + _name + "' under itself or its own descendant");
  // Either way the object would escape the end-of-frame destroy: freed without OnDestroyed, or
  // left behind, marked, never updated and never freed.
  TUMBO_ASSERT(!_destroyPending, "cannot re-parent '" + _name +
                                     "': it is being destroyed; create a new object instead of rescuing this one");
  TUMBO_ASSERT(!parent->_destroyPending, "cannot parent '" + _name + "' under '" + parent->_name +
                                             "': that object is being destroyed; choose a parent that stays");
  if (parent == _parent) return;
  // Read before _parent changes, since both getters go through the current parent.
  glm::vec3 worldPos = _transform.Position();
  glm::quat worldRot = _transform.Rotation();
  auto& siblings = _parent->_children;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
  // Take the ownership out first; erasing a filled slot would destroy this object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  siblings.erase(it);
  _parent = parent;
  parent->_children.push_back(std::move(self));
  // Scale is not compensated, so the world size can change under a differently scaled parent.
  if (keepWorld) {
    _transform.SetPosition(worldPos);
    _transform.SetRotation(worldRot);
  }
}

std::size_t SceneObject::SiblingIndex() const {
  if (!_parent) return 0;
  auto& s = _parent->_children;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return i;
  return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  std::size_t from = SiblingIndex();
  index = std::min(index, s.size() - 1);
  // The index is the final position: moving A to 2 in [A, B, C, D] first leaves [B, C, D], then
  // gives [B, C, A, D].
  auto self = std::move(s[from]);
  s.erase(s.begin() + static_cast<std::ptrdiff_t>(from));
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void SceneObject::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(_parent->_children.size() - 1);
}

SceneObject& SceneObject::CreateChild(std::string name) { return _scene->CreateObject(std::move(name), this); }

SceneObject* SceneObject::FindDescendant(std::string_view name) const {
  for (auto& child : _children) {
    if (child->_name == name) return child.get();
    if (SceneObject* found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

std::string SceneObject::Path() const {
  // The root adds nothing, so paths start at its children, without a leading slash.
  if (!_parent) return {};
  std::string parentPath = _parent->Path();
  return parentPath.empty() ? _name : parentPath + "/" + _name;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c, std::string_view typeName) {
  TUMBO_ASSERT_MAIN_THREAD();
  TUMBO_ASSERT(!_destroyPending, "cannot add a component to '" + _name + "': it is being destroyed");
  c->_object = this;
  c->_typeName = std::string(typeName);
  // Taken before the move empties c; owner and type name are already set when the Scene gets the
  // component.
  Component& ref = *c;
  _components.push_back(std::move(c));
  _scene->OnComponentAttached(ref);
}

}  // namespace tumbo
