/*
 * Assembles the dice table from nested templates: the twin's template goes into the die's, and the
 * die's into the controller's. BuildDiceTable places the spawn point before the controller, and
 * BuildHeadlessRollScene first supplies the physics world, rule book and rolling area around it.
 */
#include "engine/DiceTable.h"

#include "engine/DiceController.h"
#include "engine/DiceDisabler.h"
#include "engine/DieSides.h"
#include "engine/PhysicsDieVisual.h"
#include "engine/RollingArea.h"
#include "platform/host/SceneObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "rules/RuleBook.h"

namespace tumbo {

Template MakeDieVisualTemplate(const DiceTableDesc& desc) {
  // Captures a copy of the callback, so the template stays usable after desc is gone.
  return [decorate = desc.decorateVisual](SceneObject& twin) {
    twin.AddComponent<PhysicsDieVisual>();
    if (decorate) decorate(twin);
  };
}

Template MakeDieTemplate(const DiceTableDesc& desc) {
  Template visual = MakeDieVisualTemplate(desc);
  return [visual, settings = desc.throwSettings, body = desc.dieBody, decorate = desc.decorateDie](SceneObject& die) {
    die.AddComponent<RigidBody>(body);
    die.AddComponent<MeshCollider>(TunedDieCollider());
    // Half the edge length is the distance from the die's centre to each face; a size of 1 gives
    // 0.5.
    die.AddComponent<DieSides>().SetSides(DieSides::SixSidedLayout(TunedDieGeometry().size * 0.5f));
    die.AddComponent<PhysicsDie>(settings).visualTemplate = visual;
    die.AddComponent<DiceDisabler>();
    // Runs last, so the callback can rely on the components added above.
    if (decorate) decorate(die);
  };
}

DiceController& BuildDiceTable(Scene& scene, SceneObject* parent, const DiceTableDesc& desc) {
  SceneObject& spawn = scene.CreateObject("SpawnPoint", parent);
  spawn.transform().SetPosition(desc.spawnPosition);
  Template dieTemplate = MakeDieTemplate(desc);
  SceneObject& table = scene.Instantiate(
      [&dieTemplate](SceneObject& root) { root.AddComponent<DiceController>().dieTemplate = dieTemplate; },
      std::string(DiceController::kObjectName), parent);
  return table.RequireComponent<DiceController>();
}

DiceController& BuildHeadlessRollScene(Scene& scene, const DiceTableDesc& desc) {
  // A physics world already in the scene is kept with its own settings; the tuned one only fills
  // the gap.
  if (!scene.GetSystem<PhysicsWorld>()) scene.AddSystem(std::make_unique<PhysicsWorld>(TunedPhysicsWorld()));
  // The same order as the app's scene: owners the table finds by name first.
  AddRuleBook(scene.Root());
  RollingArea::Create(scene);
  return BuildDiceTable(scene, nullptr, desc);
}

}  // namespace tumbo
