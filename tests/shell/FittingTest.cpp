/*
 * Checks how the shell fits the picture to the screen. Part of the screen is free for the dice,
 * and its edges are cast through the camera onto the floor to place and scale the rolling area
 * there. The expected sizes are worked out anew from the camera's rays, then tried with real
 * throws on several screen shapes. Beside that stand the pinning of an element to the safe area
 * and the question whether the pointer is over a control. In these scenes the camera's up
 * direction is world +x, so heights on the screen turn into x on the floor.
 */
#include <gtest/gtest.h>

#include "ShellTestScene.h"
#include "engine/DiceController.h"
#include "engine/DiceTable.h"
#include "engine/PhysicsDie.h"
#include "engine/RollingArea.h"
#include "platform/host/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/storage/Files.h"
#include "support/TestEnvironment.h"
#include "platform/log/Log.h"
#include "shell/SafeAreaScaler.h"
#include "shell/UiHelper.h"

namespace tumbo {
namespace {

using testing::ShellTestScene;

// The anchors are the safe area's edges as fractions of the screen. In the second case 27 / 540
// and 48 / 960 give 0.05, while (27 + 486) / 540 and (48 + 864) / 960 give 0.95.
TEST(SafeAreaScaler, PinsToTheSafeAreaWhenCreated) {
  struct Case {
    std::optional<PixelRect> area;
    glm::vec2 min, max;
    const char* line;
  } cases[] = {
      {std::nullopt, {0, 0}, {1, 1}, "New safe area applied to Pinned: x=0, y=0, w=540, h=960 on full extents w=540, h=960"},
      {PixelRect{27, 48, 486, 864}, {0.05f, 0.05f}, {0.95f, 0.95f},
       "New safe area applied to Pinned: x=27, y=48, w=486, h=864 on full extents w=540, h=960"},
  };
  for (const Case& c : cases) {
    ShellTestScene s(540, 960, c.area);
    LogCapture capture;
    SceneObject& o = s.scene.CreateObject("Pinned", &s.scene.Require("Canvas"));
    o.AddComponent<RectTransform>();
    // The RectTransform has to be there first, since the scaler sets its anchors. No frame runs
    // before the checks, so the pinning must happen as the component is added.
    o.AddComponent<SafeAreaScaler>();
    auto& rt = o.RequireComponent<RectTransform>();
    EXPECT_NEAR(rt.anchorMin.x, c.min.x, 1e-6f);
    EXPECT_NEAR(rt.anchorMin.y, c.min.y, 1e-6f);
    EXPECT_NEAR(rt.anchorMax.x, c.max.x, 1e-6f);
    EXPECT_NEAR(rt.anchorMax.y, c.max.y, 1e-6f);
    EXPECT_TRUE(capture.Has(c.line)) << c.line;
  }
}

TEST(ResponsivityController, RollingAreaSpansTheFreeScreenInsideItsEdges) {
  ShellTestScene s(540, 960);
  Camera& cam = s.scene.RequireComponent<Camera>("Main Camera");
  auto& fit = s.scene.RequireComponent<ResponsivityController>("ResponsivityController");
  fit.SetPlayableScreen({0, 0.2f, 0}, {1, 0.9f, 0});
  // Follows the camera's ray through a viewport point down to the floor at height 0.
  auto floorPoint = [&](float vx, float vy) {
    Ray r = cam.ViewportPointToRay({vx, vy, 0});
    return r.GetPoint(r.DistanceToHorizontalPlane(0));
  };
  // Three corners suffice: the bottom and top left give the range in x, the bottom left and bottom
  // right the range in z.
  glm::vec3 p1 = floorPoint(0, 0.2f), p2 = floorPoint(1, 0.2f), p3 = floorPoint(0, 0.9f);
  // The camera at 17 above the floor sees the highest point of a resting die (2, on another die)
  // at 15/17 of the floor point's distance from the point below it; each edge comes in 0.05 more.
  const float k = 15.0f / 17.0f;
  float xLow = p1.x * k + 0.05f, xHigh = p3.x * k - 0.05f, zLow = p1.z * k + 0.05f, zHigh = p2.z * k - 0.05f;
  glm::vec3 pos = s.rollingArea->transform().Position();
  glm::vec3 scale = s.rollingArea->transform().LocalScale();
  EXPECT_NEAR(pos.x, (xLow + xHigh) / 2, 1e-4f);
  EXPECT_NEAR(pos.z, (zLow + zHigh) / 2, 1e-4f);
  EXPECT_NEAR(pos.y, 0.0f, 1e-6f);
  // The area spans 20 units in x and 22 in z at scale 1, so the wanted span is divided by these.
  EXPECT_NEAR(scale.x, (xHigh - xLow) / 20, 1e-4f);
  EXPECT_NEAR(scale.z, (zHigh - zLow) / 22, 1e-4f);
  EXPECT_FLOAT_EQ(scale.y, 1.0f);
  // Screen up is world +x and screen right world +z: the 20 % line lies below the 90 % line.
  EXPECT_LT(p1.x, p3.x);
  EXPECT_LT(p1.z, p2.z);
}

// Every die that comes to rest after a throw is wholly in the picture, between the screen's sides,
// its top and the top of the bar at the bottom, whatever the phone's shape.
TEST(ResponsivityController, RestingDiceStayWhollyInSightOnEveryPhoneShape) {
  struct Shape {
    int width, height;
  } shapes[] = {{540, 960}, {1080, 2340}, {1170, 2532}, {768, 1024}};
  const float bottom = 0.2f, top = 0.95f;
  testing::TestEnvironment env;  // data directory, preferences, analytics, screen: all put back after
  for (const Shape& shape : shapes) {
    Screen::Reset();
    Screen::SetSize(shape.width, shape.height);
    // Built anew for each shape, so neither dice nor fitted walls carry over from the previous
    // screen.
    Scene scene;
    DiceController& table = BuildHeadlessRollScene(scene);
    SceneObject& camObject = scene.CreateObject("Main Camera");
    camObject.transform().SetPosition({0, 17, 0});
    Camera& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = 40.0f;
    // The view is straight down, so world up cannot serve as the camera's up direction; +x is
    // given instead.
    cam.LookAt({0, 0, 0}, {1, 0, 0});
    auto& fit = scene.CreateObject("ResponsivityController").AddComponent<ResponsivityController>();
    fit.rollingArea = scene.Find(RollingArea::kObjectName);
    fit.SetPlayableScreen({0, bottom, 0}, {1, top, 0});
    scene.Tick(Scene::kFixedStep);
    table.SetAmountOfDice(6);
    for (int seed = 1; seed <= 50; ++seed) {
      // A fixed seed makes a throw repeatable, and the failure message names it.
      Random::InitState(static_cast<std::uint64_t>(seed));
      table.StopRolling();
      table.ReorderDice();
      table.Roll(nullptr);
      for (PhysicsDie* die : table.ActiveDice()) {
        const Transform& t = die->transform();
        for (int corner = 0; corner < 8; ++corner) {
          // The three low bits of the index pick the signs of x, y and z. Index 5, binary 101,
          // gives (0.5, -0.5, 0.5), a corner of a die with edge length 1.
          glm::vec3 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
          glm::vec3 p = cam.WorldToScreenPoint(t.Position() + t.Rotation() * local);
          // Screen y grows upwards from the bottom edge, so the bar is the lower bound. On a 540 x
          // 960 screen a corner has to lie between 192 and 912.
          const bool inside = p.x >= 0 && p.x <= static_cast<float>(shape.width) &&
                              p.y >= bottom * static_cast<float>(shape.height) &&
                              p.y <= top * static_cast<float>(shape.height);
          EXPECT_TRUE(inside) << shape.width << "x" << shape.height << " seed " << seed << ": die at "
                              << t.Position().x << ", " << t.Position().z << " (height " << t.Position().y << ") shows a corner at " << p.x << ", " << p.y;
        }
      }
    }
    table.StopRolling();
  }
}

TEST(ResponsivityController, SafeAreaFittingHandsOverTheAreaAboveTheHud) {
  ShellTestScene s(720, 1280);
  s.Frame();  // the first frame fits: free area from 256 / 1280 = 0.2 up to the top
  // A second scene of the same size is given the expected area directly. The comparison is made in
  // x, the axis along which the bar's height moves the edge.
  ShellTestScene expected(720, 1280);
  expected.scene.RequireComponent<ResponsivityController>("ResponsivityController")
      .SetPlayableScreen({0, 0.2f, 0}, {1, 1, 0});
  EXPECT_NEAR(s.rollingArea->transform().Position().x, expected.rollingArea->transform().Position().x, 1e-4f);
  EXPECT_NEAR(s.rollingArea->transform().LocalScale().x, expected.rollingArea->transform().LocalScale().x, 1e-4f);
}

TEST(ResponsivityControllerDeathTest, NoCameraIsAConfigurationError) {
  // This style starts the test program afresh for the child process instead of going on from a
  // fork, which matters where other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Runs in a child process, so the destroyed camera does not affect this one. The message is
  // matched as a regular expression, hence the escaped question mark.
  EXPECT_DEATH(
      {
        ShellTestScene s(720, 1280);
        s.scene.Destroy(s.scene.Require("Main Camera"));
        s.scene.ProcessDestroyed();
        s.scene.RequireComponent<ResponsivityController>("ResponsivityController").SetPlayableScreen({0, 0.2f, 0}, {1, 1, 0});
      },
      "Where's yo camra bro\\?");
}

TEST(UiHelper, PointerOverUiHonoursExceptionsAndLogs) {
  ShellTestScene s;
  SceneObject& screen = s.ScreenObject(UiScreen::Main);
  // The zone covers x 0 to 200 and y 300 to 900, the button x 60 to 140 and y 360 to 440. So (100,
  // 700) meets the zone alone, (100, 400) both, and (600, 1200) neither.
  SceneObject& zone = UiKit::Element(screen, "LeftTopTrigger", {0, 0}, {0, 0}, {0, 300}, {200, 600});
  UiKit::InvisibleLongPress(zone);
  SceneObject& button = UiKit::Element(screen, "PlusButton", {0, 0}, {0.5f, 0.5f}, {100, 400}, {80, 80});
  UiKit::IconButton(button, "add", {1, 1, 1, 1}, {0, 0, 0, 1});
  std::vector<std::string> exceptions{"LeftTopTrigger", "RightTopTrigger"};
  auto pointAt = [&](glm::vec2 p) {
    s.scene.GetSystem<UiSystem>()->PointerMove(UiSystem::kMousePointer, p);
    // The frame lets the UI system take in the new pointer position before it is asked about.
    s.Frame();
  };

  pointAt({100, 700});  // only the zone
  {
    LogCapture capture;
    EXPECT_FALSE(UiHelper::isPointerOverUiObject(s.scene, &exceptions));
    // One element is hit and the exception list removes it, leaving 0. The texts are compared
    // letter for letter, so they have to match the logged spelling exactly.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"Resulst are 1", "Filtered is 0"}));
    EXPECT_TRUE(UiHelper::isPointerOverUiObject(s.scene, nullptr));  // a missing list counts everything
    EXPECT_TRUE(capture.Has("LeftTopTrigger and True"));
  }
  pointAt({100, 400});  // the button over the zone
  {
    LogCapture capture;
    // Two elements are hit and the zone is filtered out, so the button alone makes the answer
    // true.
    EXPECT_TRUE(UiHelper::isPointerOverUiObject(s.scene, &exceptions));
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"Resulst are 2", "Filtered is 1", "PlusButton and False"}));
  }
  pointAt({600, 1200});  // nothing
  EXPECT_FALSE(UiHelper::isPointerOverUiObject(s.scene, nullptr));
}

}  // namespace
}  // namespace tumbo
