#pragma once
// A small test context for the dice table: the test environment (fresh data directory,
// in-memory preferences, recording analytics) and the headless roll scene with its six dice.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/DiceController.h"
#include "engine/DiceTable.h"
#include "engine/PhysicsDie.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/storage/Files.h"
#include "support/TestEnvironment.h"

namespace tumbo::testing {

/// The headless roll scene after its first frame (one die in play at the spawn point).
class TableScene {
 public:
  explicit TableScene(const DiceTableDesc& desc = {}, std::uint64_t seed = 1) {
    Random::InitState(seed);
    table = &BuildHeadlessRollScene(scene, desc);
    table->SeedRandom(seed);
  }

  /// The first frame: the table puts its first die in play.
  void Start() { scene.Tick(Scene::kFixedStep); }
  /// Frames of one physics step each.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(Scene::kFixedStep);
  }
  /// Runs frames until OnRollEnded (false after `maxFrames` without it).
  bool RunUntilRollEnded(int maxFrames = 3000) {
    bool ended = false;
    ListenerId id = table->AddOnRollEnded([&] { ended = true; });
    for (int i = 0; i < maxFrames && !ended; ++i) scene.Tick(Scene::kFixedStep);
    table->RemoveOnRollEnded(id);
    return ended;
  }
  /// Runs frames until every die in play is asleep (false after `maxFrames`).
  bool RunUntilDiceAsleep(int maxFrames = 1000);
  /// Face values of the dice in play, in layout order.
  [[nodiscard]] std::vector<int> Faces() const;

  TestEnvironment env;
  Scene scene;
  DiceController* table = nullptr;
};

}  // namespace tumbo::testing
