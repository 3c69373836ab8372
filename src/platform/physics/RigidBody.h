#pragma once
// A dynamic rigid body: the object's Collider becomes its shape (without one it collides with
// nothing). The centre of mass is the object's origin.
//
// Pose and Transform. While the world steps, the body is the truth: after every step the world
// writes each awake body's world position and rotation into its object's Transform. Before every
// step (and in PhysicsWorld::SyncTransforms) the world compares each object's world pose and
// scale with what it last wrote or pushed; a difference means code moved the object (its own
// Transform or a parent's), and the body is teleported there: velocities kept, body woken,
// colliders rescaled. So code moves a body just by setting its Transform. SetPose does the same
// at once (for code that reads the body back or raycasts before the next step).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/host/Component.h"

class btRigidBody;

namespace tumbo {

namespace detail {
struct Body;
}

struct RigidBodyDesc {
  /// Kilograms; > 0.
  float mass = 1.0f;
  bool useGravity = true;
  /// Fraction of linear velocity lost per second (Bullet's damping), 0 to 1.
  float linearDamping = 0.0f;
  /// Fraction of angular velocity lost per second, 0 to 1.
  float angularDamping = 0.0f;
  /// The body falls asleep after staying below both thresholds for the world's deactivation
  /// time; world units per second and radians per second, >= 0. Bullet's defaults: 0.8 and 1.0.
  float linearSleepThreshold = 0.8f;
  float angularSleepThreshold = 1.0f;
  /// False keeps the body awake for ever.
  bool canSleep = true;
};

class RigidBody final : public Component {
 public:
  ~RigidBody() override;

  [[nodiscard]] float Mass() const { return _desc.mass; }
  [[nodiscard]] const RigidBodyDesc& Desc() const { return _desc; }

  /// World units per second. Setting a non-zero velocity wakes the body.
  [[nodiscard]] glm::vec3 LinearVelocity() const;
  void SetLinearVelocity(glm::vec3 velocity);
  /// Radians per second about world axes. Setting a non-zero velocity wakes the body.
  [[nodiscard]] glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(glm::vec3 velocity);

  /// Gravity switch. Off: the body floats, keeping its velocity.
  void SetUseGravity(bool on);
  [[nodiscard]] bool UseGravity() const { return _desc.useGravity; }

  /// Torque in world axes (newton metres), applied over the next step only (force mode); wakes
  /// the body.
  void AddTorque(glm::vec3 torque);
  /// Force through the centre of mass (newtons), applied over the next step only; wakes the body.
  void AddForce(glm::vec3 force);

  /// Asleep: Bullet stopped simulating it until something wakes it.
  [[nodiscard]] bool IsSleeping() const;
  void WakeUp();
  /// Puts a body that lies at rest to sleep at once, its velocities zeroed (a body turned in
  /// place by code wakes, and would spend the sleep delay being simulated standing still). A
  /// moving body that reaches it wakes it as usual.
  void Sleep();

  /// Teleports the body and its object to a world pose now (velocities kept; see the top).
  void SetPose(glm::vec3 position, glm::quat rotation);
  /// The body's world pose as Bullet holds it.
  [[nodiscard]] glm::vec3 Position() const;
  [[nodiscard]] glm::quat Rotation() const;

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  friend class SceneObject;
  friend struct detail::Body;
  friend class PhysicsWorld;
  /// Asserts on a desc out of range (see RigidBodyDesc).
  explicit RigidBody(const RigidBodyDesc& desc = {});
  [[nodiscard]] btRigidBody& Bt() const;
  void ForgetLookAhead();

  RigidBodyDesc _desc;
  detail::Body* _body = nullptr;
};

}  // namespace tumbo
