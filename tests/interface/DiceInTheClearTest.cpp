// Nothing the interface shows lies over a resting die: on the real app scene, at several phone
// shapes (with and without a notch), every die of many six-dice throws comes to rest with its
// whole projected footprint inside the screen and clear of the total and its caption, the corner
// buttons and the bottom bar, and, while it shows, the randomize side view, which itself lies over
// no hidden zone. The smaller box still lets the throw look free: the dice come to
// rest within 3.5 s (median, in steps of the fixed clock) and lie flat.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "randomize/RandomizeSideView.h"
#include "support/AppTestScene.h"

namespace tumbo {
namespace {

struct PixelBox {
  float x0, y0, x1, y1;  // screen pixels, y up
  [[nodiscard]] bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Where an interface element lies on the screen, in pixels.
PixelBox OnScreen(const SceneObject& o) {
  auto& rect = o.RequireComponent<RectTransform>();
  const float k = rect.GetCanvas()->ScaleFactor();
  UiRect r = rect.CanvasBounds();
  return {r.x * k, r.y * k, (r.x + r.width) * k, (r.y + r.height) * k};
}
PixelBox OnScreen(Scene& scene, std::string_view name) {
  SceneObject* o = scene.Find("Canvas")->FindDescendant(name);
  EXPECT_NE(o, nullptr) << name;
  return o ? OnScreen(*o) : PixelBox{};
}

// The screen-space bounds of a die's eight corners (a unit cube about its centre).
PixelBox Footprint(const Camera& camera, const PhysicsDie& die) {
  const Transform& t = die.transform();
  PixelBox b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int corner = 0; corner < 8; ++corner) {
    glm::vec3 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
    glm::vec3 p = camera.WorldToScreenPoint(t.Position() + t.Rotation() * local);
    b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  }
  return b;
}

TEST(DiceInTheClear, RestingDiceLieUnderNothingOnEveryPhoneShape) {
  struct Shape {
    int width, height;
    std::optional<PixelRect> safeArea;
  } shapes[] = {
      {540, 960, std::nullopt},
      {720, 1280, std::nullopt},
      {1080, 2340, PixelRect{0, 0, 1080, 2240}},    // a camera hole at the top
      {1170, 2532, PixelRect{0, 102, 1170, 2289}},  // a notch and a home indicator
  };
  int dice = 0, flat = 0;  // counted over every shape
  const char* covers[] = {"Score", "ScoreCaption", "ReorderButton", "ConfigButton", "MainHud"};
  for (const Shape& shape : shapes) {
    testing::AppTestScene s({.width = shape.width, .height = shape.height, .safeArea = shape.safeArea});
    DiceController& table = *s.app.dice;
    table.SetAmountOfDice(6);
    s.Frame();
    Camera& camera = *Camera::Main(s.scene);
    const std::string at = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    std::vector<std::pair<std::string, PixelBox>> boxes;
    for (const char* name : covers) boxes.emplace_back(name, OnScreen(s.scene, name));
    const PixelBox screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    // The side view, shown, covers no hidden press: the four zones and the secret button.
    auto& side = s.scene.RequireComponent<RandomizeSideView>("RandomizeSideView");
    side.Open();
    s.Frame();
    const PixelBox card = OnScreen(*side.Object().Children().front());
    for (const char* zone : {"LeftTopTrigger", "RightTopTrigger", "LeftBottomTrigger", "RightBottomTrigger", "SecretButton"})
      EXPECT_FALSE(card.Overlaps(OnScreen(s.scene, zone))) << at << ": the side view covers " << zone;
    for (const auto& [name, box] : boxes) EXPECT_FALSE(card.Overlaps(box)) << at << ": the side view covers " << name;
    boxes.emplace_back("the side view", card);
    std::vector<int> steps;
    for (int seed = 1; seed <= 50; ++seed) {
      table.SeedRandom(static_cast<std::uint64_t>(seed));
      table.StopRolling();
      table.ReorderDice();
      table.Roll(nullptr);
      steps.push_back(table.LastRoll().steps);
      for (PhysicsDie* die : table.ActiveDice()) {
        ++dice;
        // Flat: one face looks straight up (within 2 degrees).
        const glm::quat q = die->transform().Rotation();
        for (glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
          if (std::abs((q * axis).y) > std::cos(glm::radians(2.0f))) ++flat;
        PixelBox f = Footprint(camera, *die);
        EXPECT_TRUE(f.x0 >= screen.x0 && f.y0 >= screen.y0 && f.x1 <= screen.x1 && f.y1 <= screen.y1)
            << at << " seed " << seed << ": a die reaches out of the screen";
        for (const auto& [name, box] : boxes)
          EXPECT_FALSE(f.Overlaps(box)) << at << " seed " << seed << ": a die at rest lies under " << name << " (die "
                                        << f.x0 << ".." << f.x1 << ", " << f.y0 << ".." << f.y1 << "; " << name << " "
                                        << box.x0 << ".." << box.x1 << ", " << box.y0 << ".." << box.y1 << ")";
      }
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    EXPECT_LE(static_cast<float>(steps[steps.size() / 2]) * Scene::kFixedStep, 3.5f) << at;
    table.StopRolling();
  }
  EXPECT_GE(flat * 100, dice * 99) << flat << " of " << dice << " dice lie flat";
}

}  // namespace
}  // namespace tumbo
