#pragma once
// The app's own scene (BuildAppScene: dice table, rule book, look, interface) in a test
// environment, with a widget driver to use it by name. No GL context is needed: the renderer is
// not involved. Screens can be swapped for test doubles through the interface's builders.

#include <gtest/gtest.h>

#include "app/AppScene.h"
#include "engine/DiceController.h"
#include "platform/host/Scene.h"
#include "platform/ui/WidgetDriver.h"
#include "support/TestEnvironment.h"

namespace tumbo::testing {

/// The app's scene without the rolling screen's prompts, so a test starts on a quiet screen
/// whatever the statistics say; tests of the prompts ask for WithPrompts().
inline AppSceneOptions WithoutPrompts() {
  AppSceneOptions options;
  options.interface.prompts = false;
  return options;
}
inline AppSceneOptions WithPrompts() { return AppSceneOptions{}; }

struct AppTestScene {
  /// Builds the scene and runs its first frame; every driver failure fails the test.
  explicit AppTestScene(const TestEnvironmentDesc& environment = {}, const AppSceneOptions& options = WithoutPrompts())
      : env(environment), driver(scene) {
    driver.onError = [](const std::string& message) { ADD_FAILURE() << message; };
    app = BuildAppScene(scene, options);
    app.dice->SeedRandom(environment.seed);
    driver.Frame();
  }
  ~AppTestScene() { scene.ProcessDestroyed(); }

  void Frame() { driver.Frame(); }
  void Frames(float seconds) { driver.Wait(seconds); }

  TestEnvironment env;
  Scene scene;
  WidgetDriver driver;
  AppScene app;
};

}  // namespace tumbo::testing
