/*
 * Advances the scene one fixed step at a time until the dice in play sleep, and collects their
 * rolled values.
 */
#include "EngineTestScene.h"

#include "platform/physics/RigidBody.h"

namespace tumbo::testing {

// Sleep is tested before each tick, so resting dice cost no frame.
bool TableScene::RunUntilDiceAsleep(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    bool asleep = true;
    for (PhysicsDie* die : table->ActiveDice()) asleep = asleep && die->dieRigidBody->IsSleeping();
    if (asleep) return true;
    scene.Tick(Scene::kFixedStep);
  }
  return false;
}

std::vector<int> TableScene::Faces() const {
  std::vector<int> faces;
  for (PhysicsDie* die : table->ActiveDice()) faces.push_back(die->GetRollResult()->Value(0));
  return faces;
}

}  // namespace tumbo::testing
