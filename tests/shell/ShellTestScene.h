#pragma once
// A small scene for the shell: a camera looking down at the floor (screen up = +x, right = +z),
// the rolling area object, the fitting controller, and a canvas with a strip of seven recording
// screens. The recording screens write what happens to them into a shared log.

#include <memory>
#include <string>
#include <vector>

#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/tween/Tween.h"
#include "shell/Openable.h"
#include "shell/ResponsivityController.h"
#include "shell/UIController.h"
#include "shell/UiKit.h"

namespace tumbo::testing {

class RecordingScreen final : public Openable {
 public:
  UiScreen value = UiScreen::Main;
  std::vector<std::string>* log = nullptr;
  [[nodiscard]] UiScreen GetUiScreen() const override { return value; }
  void OnOpening() override { log->push_back(std::string(UiScreenName(value)) + " opening"); }

 private:
  friend class ::tumbo::SceneObject;
  RecordingScreen() = default;
};

struct ShellTestScene {
  Scene scene;
  std::vector<std::string> log;
  UIController* ui = nullptr;
  SceneObject* rollingArea = nullptr;
  RecordingAnalyticsClient* analytics = nullptr;

  /// `withCamera` false leaves the camera out (the fitting's error case).
  explicit ShellTestScene(int width = 720, int height = 1280, std::optional<PixelRect> safeArea = std::nullopt,
                          bool withCamera = true) {
    Screen::Reset();
    Screen::SetSize(width, height);
    Screen::SetSafeArea(safeArea);
    auto client = std::make_unique<RecordingAnalyticsClient>();
    analytics = client.get();
    Analytics::Install(std::move(client));
    if (withCamera) {
      SceneObject& cam = scene.CreateObject("Main Camera");
      cam.transform().SetPosition({0, 17, 0});
      cam.AddComponent<Camera>().LookAt({0, 0, 0}, {1, 0, 0});
    }
    rollingArea = &scene.CreateObject("rollingArea");
    scene.Instantiate(
        [&](SceneObject& root) {
          root.AddComponent<RectTransform>();
          auto& scaler = root.AddComponent<CanvasScaler>();
          root.AddComponent<Canvas>();
          SceneObject& slider = UiKit::Fill(root, "PanelSlider");
          for (UiScreen s : {UiScreen::Main, UiScreen::RuleOverview, UiScreen::AddRule, UiScreen::Customization,
                             UiScreen::DiceSetInput, UiScreen::Floor, UiScreen::Button}) {
            SceneObject& screen = UiKit::Fill(slider, std::string(UiScreenName(s)) + "Screen");
            auto& rec = screen.AddComponent<RecordingScreen>();
            rec.value = s;
            rec.log = &log;
            if (s == UiScreen::Main) UiKit::Element(screen, "MainHud", {0.5f, 0}, {0.5f, 0}, {0, 0}, {720, 256});
          }
          SceneObject& top = UiKit::Fill(root, "TopBorder");
          top.AddComponent<Image>();
          top.SetActive(false);
          SceneObject& bottom = UiKit::Fill(root, "BottomBorder");
          bottom.AddComponent<Image>();
          bottom.SetActive(false);
          SceneObject& uiObject = scene.CreateObject("UIController");
          ui = &uiObject.AddComponent<UIController>();
          ui->animationTime = 0.4f;
          ui->canvasScaler = &scaler;
          ui->topBorder = &top.RequireComponent<RectTransform>();
          ui->bottomBorder = &bottom.RequireComponent<RectTransform>();
          ui->mainHud = &slider.FindDescendant("MainHud")->RequireComponent<RectTransform>();
          scene.CreateObject("ResponsivityController").AddComponent<ResponsivityController>().rollingArea = rollingArea;
        },
        "Canvas");
    ui->AddOnScreenOpening([this](UiScreen s) { log.push_back(std::string(UiScreenName(s)) + " opening event"); });
    ui->AddOnScreenOpened([this](UiScreen s) { log.push_back(std::string(UiScreenName(s)) + " opened event"); });
  }
  ~ShellTestScene() {
    Analytics::Install(nullptr);
    Screen::Reset();
  }

  SceneObject& ScreenObject(UiScreen s) { return scene.Require(std::string(UiScreenName(s)) + "Screen"); }
  bool Active(UiScreen s) { return ScreenObject(s).ActiveSelf(); }
  void Frame(float dt = 1.0f / 60.0f) { scene.Tick(dt); }
  void Frames(float seconds) {
    for (float t = 0; t < seconds - 1e-5f; t += 1.0f / 60.0f) Frame();
  }
};

}  // namespace tumbo::testing
