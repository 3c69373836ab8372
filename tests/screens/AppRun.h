#pragma once
// One start of the app over a test environment that outlives it: build several in sequence over
// the same environment for a restart (same data directory and preferences store).

#include <gtest/gtest.h>

#include <memory>

#include "app/AppScene.h"
#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "look/DiceCustomizationController.h"
#include "platform/host/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WidgetDriver.h"
#include "support/AppTestScene.h"
#include "support/TestEnvironment.h"

namespace tumbo::testing {

struct AppRun {
  explicit AppRun(const AppSceneOptions& options = WithoutPrompts()) : driver(scene) {
    driver.onError = [](const std::string& message) { ADD_FAILURE() << message; };
    app = BuildAppScene(scene, options);
    driver.Frame();
  }
  ~AppRun() { scene.ProcessDestroyed(); }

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

/// A test with one environment and the app started in it; Restart starts it again.
class AppRunTest : public ::testing::Test {
 protected:
  AppRun& Start(const AppSceneOptions& options = WithoutPrompts()) {
    run.reset();
    run = std::make_unique<AppRun>(options);
    return *run;
  }
  AppRun& Restart(const AppSceneOptions& options = WithoutPrompts()) { return Start(options); }

  TestEnvironment env;
  std::unique_ptr<AppRun> run;
};

}  // namespace tumbo::testing
