#pragma once
// The box the dice roll in, and the tuned physics values of the dice that roll in it.
//
// The "rollingArea" object's unscaled footprint is kWidth along x by kDepth along z, centred on
// its origin; the floor is the plane through the origin (world y = 0 when the object sits at
// y = 0). Four walls and a lid, all invisible static planes on child objects, close the box; they
// follow the object's position and scale (the screen fitting scales x and z). The lid lies at
// kLidHeight, below the camera, which looks straight down with screen-up along +x and
// screen-right along +z, so dice never leave the view.

#include <string_view>

#include "engine/DieGeometry.h"
#include "engine/Naturalness.h"
#include "platform/host/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace tumbo {

/// Tuned together for a throw that looks natural and settles fast (measured by
/// tools/DiceSettling; see RollingArea.cpp for the figures).
struct DiceTuning {
  /// Edge rounding of the die; the hull is the inner cube's 8 corners grown by a margin of the
  /// same radius, so the collision shape is exactly the rounded cube.
  static constexpr float kRounding = 0.04f;
  static constexpr float kHullMargin = 0.04f;
  /// Bullet multiplies the two colliders' values: the floor and walls below turn these into
  /// friction 0.5 on the floor, 0.2 on the walls and lid, and restitution 0.2 everywhere.
  static constexpr float kFriction = 0.5f;
  static constexpr float kRestitution = 0.2f;
  static constexpr float kLinearDamping = 0.1f;
  static constexpr float kAngularDamping = 0.2f;
  /// Low enough that a die tipping slowly over an edge does not fall asleep half-way (Bullet's
  /// defaults of 0.8 and 1.0 freeze several percent of dice tilted).
  static constexpr float kLinearSleepThreshold = 0.05f;
  static constexpr float kAngularSleepThreshold = 0.05f;
  /// Seconds below both thresholds before a die sleeps (Bullet: one value for the process).
  static constexpr float kDeactivationTime = 0.3f;
  static constexpr float kFloorFriction = 1.0f;
  static constexpr float kFloorRestitution = 1.0f;
  static constexpr float kWallFriction = 0.4f;
  static constexpr float kWallRestitution = 1.0f;
  /// Height of the lid above the floor: low enough that even a slow throw (10 units per second
  /// straight up would rise 5.1) is back on the floor quickly; the camera sits far above it.
  static constexpr float kLidHeight = 6.0f;
  /// The floor, walls and lid meet a fast die with contacts that look ahead over the step, so it
  /// stops at their surface, and the step is cut where it arrives, so it bounces at full speed; a
  /// step in which a fast die nears another die is split so that it travels at most this far per
  /// sub-step: shown dice then never sink into anything deeper than about a tenth of a unit (one
  /// step of 0.02 s at throw speeds covers up to half a unit). Twelve sub-steps keep that for dice
  /// meeting at up to 60 units per second.
  static constexpr int kMaxSubSteps = 12;
  static constexpr float kMaxTravelPerSubStep = 0.1f;
};

/// The die shape the physics is tuned for.
[[nodiscard]] DieGeometryDesc TunedDieGeometry();
/// Rigid-body settings of one die (mass 1, tuned damping and sleep thresholds).
[[nodiscard]] RigidBodyDesc TunedDieBody();
/// Collider of one die: the tuned hull and material.
[[nodiscard]] MeshColliderDesc TunedDieCollider();
/// World settings the dice are tuned for (gravity, deactivation time).
[[nodiscard]] PhysicsWorldDesc TunedPhysicsWorld();

struct RollingAreaDesc {
  /// Unscaled footprint (the screen fitting divides by these).
  float width = 20.0f;
  float depth = 22.0f;
  float lidHeight = DiceTuning::kLidHeight;
  ColliderMaterial floorMaterial{DiceTuning::kFloorFriction, DiceTuning::kFloorRestitution, 0.0f};
  ColliderMaterial wallMaterial{DiceTuning::kWallFriction, DiceTuning::kWallRestitution, 0.0f};
};

class RollingArea {
 public:
  static constexpr std::string_view kObjectName = "rollingArea";
  static constexpr float kWidth = 20.0f;
  static constexpr float kDepth = 22.0f;

  /// Adds the floor, walls and lid as children of `area` (usable inside a Template). Child names:
  /// "RollingFloor", "RollingLid", "RollingWallTop" (+x), "RollingWallBottom" (-x),
  /// "RollingWallRight" (+z), "RollingWallLeft" (-z). Only the floor is a raycast target.
  static void Build(SceneObject& area, const RollingAreaDesc& desc = {});
  /// Instantiates the "rollingArea" object at the origin under `parent`.
  static SceneObject& Create(Scene& scene, const RollingAreaDesc& desc = {}, SceneObject* parent = nullptr);
  /// Where the floor, walls and lid built on `area` stand now (after the screen fitting).
  [[nodiscard]] static RollingBounds Bounds(const SceneObject& area);
  /// The shown scene of the tuned dice rolling in `area`, for the naturalness measures.
  [[nodiscard]] static NaturalnessScene MeasuredScene(const SceneObject& area);
};

}  // namespace tumbo
