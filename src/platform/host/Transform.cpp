/*
 * Derives world poses on demand from local values by recursing through the owner's parents.
 * Nothing is cached, so a moved ancestor shows in the next call, and each query costs one step per
 * level. World setters convert into the parent's space and store only the local result.
 */
#include "platform/host/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/host/SceneObject.h"

namespace tumbo {

const Transform* Transform::Parent() const {
  const SceneObject* parent = _owner.Parent();
  return parent ? &parent->transform() : nullptr;
}

void Transform::SetLocalRotation(glm::quat r) { _localRotation = glm::normalize(r); }

glm::vec3 Transform::Position() const {
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

glm::quat Transform::Rotation() const {
  const Transform* parent = Parent();
  return parent ? parent->Rotation() * _localRotation : _localRotation;
}

glm::vec3 Transform::LossyScale() const {
  const Transform* parent = Parent();
  return parent ? parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(glm::vec3 world) {
  const Transform* parent = Parent();
  _localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(glm::quat world) {
  const Transform* parent = Parent();
  world = glm::normalize(world);
  // Solves parentWorld * local = world for local, hence the inverse on the left.
  _localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * world) : world;
}

glm::mat4 Transform::LocalToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(glm::mat4(1.0f), _localScale);
  const Transform* parent = Parent();
  return parent ? parent->LocalToWorld() * local : local;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  // Scale, then rotate, then move: (1,0,0) with scale 2, a 90 degree turn about y and position
  // (0,0,5) becomes (2,0,0), then (0,0,-2), then (0,0,3).
  glm::vec3 p = _localRotation * (_localScale * local) + _localPosition;
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  const Transform* parent = Parent();
  glm::vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  // Undoes the steps of TransformPoint in reverse order, outermost ancestor first. Scale
  // components must be non-zero, as they are divisors here.
  return (glm::inverse(_localRotation) * (inParent - _localPosition)) / _localScale;
}

glm::vec3 Transform::TransformDirection(glm::vec3 local) const { return Rotation() * local; }

}  // namespace tumbo
