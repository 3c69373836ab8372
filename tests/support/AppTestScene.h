#pragma once
// The app's own scene (BuildAppScene: dice table, rule book, look, interface) in a test
// environment, with a widget driver to use it by name. No GL context is needed: the renderer is
// not involved. Screens can be swapped for test doubles through the interface's builders.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "app/AppScene.h"
#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "look/DiceCustomizationController.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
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

/// One start of the app: the scene built and its first frame run; every driver failure fails the
/// test. Build several in sequence over one TestEnvironment for a restart (same data directory
/// and preferences store).
struct AppRun {
  explicit AppRun(const AppSceneOptions& options = WithoutPrompts(), std::optional<std::uint64_t> seed = {})
      : driver(scene) {
    driver.onError = [](const std::string& message) { ADD_FAILURE() << message; };
    app = BuildAppScene(scene, options);
    if (seed) app.dice->SeedRandom(*seed);
    driver.Frame();
  }
  ~AppRun() { scene.ProcessDestroyed(); }
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  /// Taps `name` and lets a screen slide finish.
  void TapAndSettle(std::string_view name) {
    EXPECT_TRUE(driver.Tap(name)) << name;
    driver.Wait(0.5f);
  }
  /// The primary colour die `i` of the table shows.
  glm::vec4 DiePrimary(int i) {
    auto& renderer = app.dice->Dice()[static_cast<std::size_t>(i)]->visual->Object().RequireComponent<MeshRenderer>();
    EXPECT_NE(renderer.material, nullptr);
    return renderer.material ? renderer.material->GetColor(DiceCustomizationController::PrimaryColor) : glm::vec4(-1);
  }

  Scene scene;
  WidgetDriver driver;
  AppScene app;
};

/// A test environment and one start of the app in it, the dice table seeded with its seed.
struct AppTestScene {
  explicit AppTestScene(const TestEnvironmentDesc& environment = {}, const AppSceneOptions& options = WithoutPrompts())
      : env(environment), run(options, environment.seed) {}

  void Frame() { driver.Frame(); }
  void Frames(float seconds) { driver.Wait(seconds); }

  TestEnvironment env;
  AppRun run;
  Scene& scene = run.scene;
  WidgetDriver& driver = run.driver;
  AppScene& app = run.app;
};

}  // namespace tumbo::testing
