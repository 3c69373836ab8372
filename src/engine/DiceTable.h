#pragma once
// Scene assembly of the dice table: the spawn point, the die and twin templates and the
// "DiceController" object. The app scene and the headless roll command both build it here.

#include <functional>

#include <glm/vec3.hpp>

#include "engine/PhysicsDie.h"
#include "engine/RollingArea.h"
#include "platform/host/Scene.h"
#include "platform/physics/RigidBody.h"

namespace tumbo {

class DiceController;

struct DiceTableDesc {
  /// World position of "SpawnPoint", the centre of every layout; y = 0.5 rests a unit die on the
  /// floor of a rolling area at y = 0.
  glm::vec3 spawnPosition{0.0f, 0.5f, 0.0f};
  /// The die template's throw settings.
  DieThrowSettings throwSettings{};
  /// Rigid-body settings of each die (the tuned ones; tests change sleeping).
  RigidBodyDesc dieBody = TunedDieBody();
  /// Adds the look (mesh renderer, disabled material) to each new twin object; nothing headless.
  std::function<void(SceneObject& twin)> decorateVisual;
  /// Adds anything else a die object needs (a render mesh for picking, ...); nothing headless.
  std::function<void(SceneObject& die)> decorateDie;
};

/// The template of a twin: a PhysicsDieVisual, then decorateVisual.
[[nodiscard]] Template MakeDieVisualTemplate(const DiceTableDesc& desc);
/// The template of a physical die: RigidBody, MeshCollider (tuned hull and material), DieSides,
/// PhysicsDie (throw settings, twin template) and DiceDisabler, then decorateDie.
[[nodiscard]] Template MakeDieTemplate(const DiceTableDesc& desc);

/// Creates "SpawnPoint" and "DiceController" (with its six dice) under `parent` (nullptr: the
/// root). The scene needs a PhysicsWorld; "RuleController" and "DiceCustomizationController",
/// when the scene has them, are found by the table as it is created, so build them first.
DiceController& BuildDiceTable(Scene& scene, SceneObject* parent, const DiceTableDesc& desc = {});

/// The scene of the headless roll command and of the engine's scene tests: the tuned physics
/// world, the "rollingArea" box, the rule book ("RuleController", reading the rule file of the
/// data directory), the trigger latch ("TriggerController") and the dice table. Run one frame
/// afterwards so the table puts its first die in play.
DiceController& BuildHeadlessRollScene(Scene& scene, const DiceTableDesc& desc = {});

}  // namespace tumbo
