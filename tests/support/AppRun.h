#pragma once
// Restarts of the app over one test environment (AppRun: tests/support/AppTestScene.h).

#include <gtest/gtest.h>

#include <memory>

#include "support/AppTestScene.h"
#include "support/TestEnvironment.h"

namespace tumbo::testing {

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
