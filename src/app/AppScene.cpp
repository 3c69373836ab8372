#include "app/AppScene.h"

#include "engagement/ReviewController.h"
#include "engine/DiceController.h"
#include "engine/RollingArea.h"
#include "look/DiceCustomizationController.h"
#include "look/DiceSetController.h"
#include "look/FloorCustomizationController.h"
#include "look/UiCustomizationController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/host/MainThreadQueue.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "rules/RuleBook.h"
#include "rules/RuleController.h"
#include "rules/TriggerController.h"
#include "sound/SoundController.h"

namespace tumbo {

AppScene BuildAppScene(Scene& scene, const AppSceneOptions& options) {
  AppScene out;
  // Systems first: colliders register with the world as they are created.
  if (!scene.GetSystem<PhysicsWorld>()) scene.AddSystem(std::make_unique<PhysicsWorld>(TunedPhysicsWorld()));
  MainThreadQueue::Of(scene).warn = [](const std::string& line) { Log::Warning(line); };

  // Owners the dice table finds by name when it is created come before it.
  AddRuleBook(scene.Root());
  out.rules = scene.FindComponent<RuleController>(RuleController::kObjectName);
  out.triggers = scene.FindComponent<TriggerController>(TriggerController::kObjectName);

  DiceTableDesc dice = options.diceTable;
  if (options.look) {
    out.look = AddTableLook(scene, options.tableLook);
    // The dice sets hand the active set to the dice materials, which the look has just added.
    out.diceSets = &scene.CreateObject(std::string(DiceSetController::kObjectName)).AddComponent<DiceSetController>();
    if (!dice.decorateVisual) dice.decorateVisual = [](SceneObject& twin) { AddDieVisualLook(twin); };
    if (out.look.floor) {
      SceneObject& floors = scene.CreateObject(std::string(FloorCustomizationController::kObjectName));
      out.floors = &floors.AddComponent<FloorCustomizationController>();
      out.floors->floorRenderer = out.look.floor;
    }
  }
  // The interface colours come before the interface: themed controls find them when created.
  out.uiColors = &scene.CreateObject(std::string(UiCustomizationController::kObjectName))
                      .AddComponent<UiCustomizationController>();
  // The rule overview finds the review prompt when it is created.
  scene.CreateObject(ReviewController::kObjectName).AddComponent<ReviewController>();
  RollingArea::Create(scene);
  out.dice = &BuildDiceTable(scene, nullptr, dice);
  // After the table: in each step it reads the poses the twins have just taken.
  out.sound = &AddSoundController(scene);
  if (options.ui && options.look) out.ui = BuildInterface(scene, options.interface);
  return out;
}

}  // namespace tumbo
