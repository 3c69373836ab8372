/*
 * Builds the whole app with screens that only take notes, so a test can read the order of opening
 * steps as plain strings. RecordingScreens prepares the builders, each of which points its screen
 * at the fixture's log, and ShellTestScene adds the controller's opening and opened events to that
 * same log. The constructor clears the log and the analytics after the app is built and before it
 * subscribes, so a test starts without the entries of start-up.
 */
#pragma once
// The app's scene for the shell's tests, the screens of the screen table replaced by recording screens through
// the interface builder: each writes what happens to it into a shared log. The rolling screen's
// stand-in keeps a "MainHud" 256 units high (a fifth of the reference height).

#include <memory>
#include <string>
#include <vector>

#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"
#include "interface/Interface.h"
#include "shell/Openable.h"
#include "shell/ResponsivityController.h"
#include "shell/UIController.h"
#include "shell/UiKit.h"
#include "support/AppTestScene.h"

namespace tumbo::testing {

class RecordingScreen final : public Openable {
 public:
  UiScreen value = UiScreen::Main;
  // Not owned. OnOpening uses it unchecked, so the builder sets it straight after adding the
  // component, before the screen can open.
  std::vector<std::string>* log = nullptr;
  [[nodiscard]] UiScreen GetUiScreen() const override { return value; }
  void OnOpening() override { log->push_back(std::string(UiScreenName(value)) + " opening"); }

 private:
  // The constructor is private, so screens are made only through SceneObject. The full name is
  // needed because a bare friend declaration would name a new class in the testing namespace.
  friend class ::tumbo::SceneObject;
  RecordingScreen() = default;
};

inline AppSceneOptions RecordingScreens(std::vector<std::string>* log) {
  AppSceneOptions options;
  options.interface.slideDuration = 0.4f;
  for (const ScreenEntry& entry : AllScreens()) {
    options.interface.screens[entry.screen] = [log](SceneObject& screen, const ScreenEntry& e, const UiPalette&) {
      auto& rec = screen.AddComponent<RecordingScreen>();
      rec.value = e.screen;
      rec.log = log;
      if (e.screen == UiScreen::Main) UiKit::Element(screen, "MainHud", {0.5f, 0}, {0.5f, 0}, {0, 0}, {720, 256});
    };
  }
  return options;
}

struct ShellTestScene {
  // Must stay above app: its address goes into app's initialiser, and being destroyed later it
  // outlives the screens that write to it.
  std::vector<std::string> log;
  AppTestScene app;
  Scene& scene;
  UIController* ui = nullptr;
  SceneObject* rollingArea = nullptr;
  RecordingAnalyticsClient* analytics = nullptr;

  explicit ShellTestScene(int width = 720, int height = 1280, std::optional<PixelRect> safeArea = std::nullopt)
      : app({.width = width, .height = height, .safeArea = safeArea, .seed = 1, .manualClockAt = {}}, RecordingScreens(&log)), scene(app.scene) {
    ui = app.app.ui.uiController;
    rollingArea = &scene.Require("rollingArea");
    analytics = app.env.analytics;
    analytics->Clear();
    log.clear();
    ui->OnScreenOpeningListener.Add([this](UiScreen s) { log.push_back(std::string(UiScreenName(s)) + " opening event"); });
    ui->OnScreenOpenedListener.Add([this](UiScreen s) { log.push_back(std::string(UiScreenName(s)) + " opened event"); });
  }

  SceneObject& ScreenObject(UiScreen s) { return scene.Require(ScreenObjectName(s)); }
  bool Active(UiScreen s) { return ScreenObject(s).ActiveSelf(); }
  void Frame() { app.Frame(); }
  void Frames(float seconds) { app.Frames(seconds); }
};

}  // namespace tumbo::testing
