// The app in its real frame pacing (frames only for input and when something wants one, on a
// fake clock) against frames back to back: for every screen, popup and animation, the picture a
// few seconds on is the same. A difference is something that changes what is drawn without
// frames coming for it — a countdown that stands still while the pointer does, a die that stays
// where its first frame put it.

#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "randomize/RandomizeController.h"
#include "platform/render/Renderer.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "shell/Popup.h"
#include "support/AppTestScene.h"

namespace tumbo {
namespace {

using testing::AppTestScene;

/// What one run shows: the interface's draw list, the 3-D draw items and every shown text.
struct Picture {
  DrawList list;
  std::vector<glm::mat4> models;
  std::map<std::string, std::string> texts;
  /// Every active object's local position, for saying what stands elsewhere.
  std::map<std::string, glm::vec3> places;
};

void CollectPlaces(const SceneObject& o, std::map<std::string, glm::vec3>& out) {
  if (!o.ActiveSelf()) return;
  out[o.Path()] = o.transform().LocalPosition();
  for (const auto& child : o.Children()) CollectPlaces(*child, out);
}

Picture Take(AppTestScene& s) {
  Picture p;
  UiSystem::Of(s.scene).BuildDrawList(p.list);
  Renderer renderer(MakeNullBackend());
  FramePlan plan;
  renderer.Plan(s.scene, Screen::Width(), Screen::Height(), plan);
  for (const auto* items : {&plan.opaque, &plan.transparent})
    for (const DrawItem& item : *items) p.models.push_back(item.model);
  // The plan breaks ties of depth by material address, which differs between runs: compare the
  // objects by where they stand instead.
  std::sort(p.models.begin(), p.models.end(), [](const glm::mat4& a, const glm::mat4& b) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(a[3][i] - b[3][i]) > 1e-4f) return a[3][i] < b[3][i];
    return false;
  });
  for (Text* text : s.scene.Root().GetComponentsInChildren<Text>()) p.texts[text->Object().Path()] = text->text;
  CollectPlaces(s.scene.Root(), p.places);
  return p;
}

/// Empty when alike (positions within half a pixel, colours within 2 of 255, poses within
/// 1e-3: the two runs' frame times differ in the last bits), else what differs first.
std::string Difference(const Picture& paced, const Picture& steady) {
  for (const auto& [path, text] : steady.texts) {
    auto it = paced.texts.find(path);
    if (it != paced.texts.end() && it->second != text)
      return path + " reads \"" + it->second + "\" paced, \"" + text + "\" back to back";
  }
  for (const auto& [path, place] : steady.places) {
    auto it = paced.places.find(path);
    if (it == paced.places.end()) return path + " is shown back to back only";
    if (glm::length(it->second - place) > 0.05f)
      return path + " stands at " + std::to_string(it->second.x) + "," + std::to_string(it->second.y) + " paced, " +
             std::to_string(place.x) + "," + std::to_string(place.y) + " back to back";
  }
  for (const auto& [path, place] : paced.places)
    if (!steady.places.contains(path)) return path + " is shown paced only";
  if (paced.list.vertices.size() != steady.list.vertices.size())
    return "the interface has " + std::to_string(paced.list.vertices.size()) + " vertices paced, " +
           std::to_string(steady.list.vertices.size()) + " back to back";
  for (std::size_t i = 0; i < steady.list.vertices.size(); ++i) {
    const UiVertex& a = paced.list.vertices[i];
    const UiVertex& b = steady.list.vertices[i];
    const glm::vec4 ca = UnpackColor(a.color) * 255.0f, cb = UnpackColor(b.color) * 255.0f;
    if (!std::isfinite(a.position.x + a.position.y) || !std::isfinite(b.position.x + b.position.y))
      return "interface vertex " + std::to_string(i) + " is not a number";
    const bool near = glm::length(a.position - b.position) < 0.5f &&
                      glm::all(glm::lessThan(glm::abs(ca - cb), glm::vec4(2.1f)));
    if (!near)
      return "interface vertex " + std::to_string(i) + " at " + std::to_string(a.position.x) + "," +
             std::to_string(a.position.y) + " paced, " + std::to_string(b.position.x) + "," +
             std::to_string(b.position.y) + " back to back (or its colour differs)";
  }
  if (paced.models.size() != steady.models.size())
    return "the 3-D scene draws " + std::to_string(paced.models.size()) + " objects paced, " +
           std::to_string(steady.models.size()) + " back to back";
  for (std::size_t i = 0; i < steady.models.size(); ++i)
    for (int c = 0; c < 4; ++c)
      if (glm::length(paced.models[i][c] - steady.models[i][c]) > 1e-3f)
        return "3-D object " + std::to_string(i) + " stands elsewhere paced than back to back (column " +
               std::to_string(c) + ": " + glm::to_string(paced.models[i][c]) + " against " +
               glm::to_string(steady.models[i][c]) + ")";
  return {};
}

void OpenPopup(AppTestScene& s, const std::string& name) {
  auto* popup = s.scene.Require(name).GetComponent<Popup>();
  ASSERT_NE(popup, nullptr) << name;
  popup->Initialize();
  popup->Open();
}

struct Case {
  std::string name;
  std::function<void(AppTestScene&)> steps;
};

std::vector<Case> Cases() {
  auto tap = [](const char* name) { return [name](AppTestScene& s) { s.run.TapAndSettle(name); }; };
  auto chain = [](std::vector<std::function<void(AppTestScene&)>> steps) {
    return [steps](AppTestScene& s) {
      for (const auto& step : steps) step(s);
    };
  };
  auto secret = [](AppTestScene& s) {
    EXPECT_TRUE(s.driver.Hold("SecretButton", 0.5f));
    s.Frames(0.6f);
  };
  std::vector<Case> cases = {
      {"the rolling screen at rest", [](AppTestScene&) {}},
      {"a roll", [](AppTestScene& s) { EXPECT_TRUE(s.driver.Tap("RollButton")); }},
      {"the rule overview", secret},
      {"the add-rule screen", chain({secret, tap("AddRuleButton")})},
      {"the customization screen", tap("ConfigButton")},
      {"the dice-set editor", chain({tap("ConfigButton"), tap("AddDiceSetButton")})},
      {"the floor screen", chain({tap("ConfigButton"), tap("FloorButton")})},
      {"the button screen", chain({tap("ConfigButton"), tap("ButtonsButton")})},
      {"a randomization", [](AppTestScene& s) {
         auto& randomize = s.scene.RequireComponent<RandomizeController>("RandomizeController");
         randomize.Colors() = RandomColors(5);  // the same new look in both runs
         randomize.SetCredits(3);
         s.Frames(0.5f);
         EXPECT_TRUE(s.driver.Tap("SideRandomizeButton"));
       }},
      {"the rewarded ad, waited for and watched", [](AppTestScene& s) {
         s.scene.RequireComponent<RandomizeController>("RandomizeController").SetCredits(0);
         s.Frames(0.5f);
         EXPECT_TRUE(s.driver.Tap("SideRandomizeButton"));
       }},
      {"the rewarded ad, shown at once", [](AppTestScene& s) {
         s.scene.RequireComponent<RandomizeController>("RandomizeController").SetCredits(0);
         s.Frames(1.0f);  // the ad in stock loads meanwhile
         EXPECT_TRUE(s.driver.Tap("SideRandomizeButton"));
       }},
  };
  cases.push_back({"the tour's first step", [](AppTestScene& s) {
                     OpenPopup(s, "TutorialPopup");
                     s.Frames(0.6f);
                     EXPECT_TRUE(s.driver.Tap("TutorialPopup/Dialog/Content/TutorialButton"));
                   }});
  cases.push_back({"a zone held, then a roll", [](AppTestScene& s) {
                     EXPECT_TRUE(s.driver.Hold("LeftTopTrigger", 0.6f));
                     EXPECT_TRUE(s.driver.Tap("RollButton"));
                   }});
  for (const char* popup : {"TutorialPopup", "ConsentPopup", "ContactPopup", "RandomizePopup", "NoConnectionPopup",
                            "RuleReplacePopup", "TriggerExplanationPopup", "StoreReviewPopup", "ColorPopup"})
    cases.push_back({std::string("the popup ") + popup, [popup](AppTestScene& s) { OpenPopup(s, popup); }});
  return cases;
}

TEST(FramePacing, EveryScreenPopupAndAnimationShowsTheSameWithRealPacingAsBackToBack) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Picture pictures[2];
    std::uint64_t pacedFrames = 0;
    for (bool paced : {false, true}) {
      AppTestScene s;
      // Confetti is seeded from entropy; the two runs must throw the same.
      for (ParticleEmitter* emitter : s.scene.Root().GetComponentsInChildren<ParticleEmitter>(true)) emitter->Seed(7);
      s.driver.UseRealPacing(paced);
      c.steps(s);
      s.Frames(3.01f);  // clear of the 0.02 s physics steps' boundaries
      if (paced) pacedFrames = s.driver.PacedFrames();
      pictures[paced ? 0 : 1] = Take(s);
    }
    EXPECT_EQ(Difference(pictures[0], pictures[1]), "");
    EXPECT_GT(pacedFrames, 0u);
  }
}

// The pacing itself: at rest the loop sleeps (a few frames, not three seconds' worth), once the
// ad in stock has loaded (its load runs on the app's time).
TEST(FramePacing, AnAppAtRestDrawsOnlyAFewFrames) {
  AppTestScene s;
  s.driver.UseRealPacing(true);
  s.Frames(1.0f);
  const std::uint64_t before = s.driver.PacedFrames();
  s.Frames(3.0f);
  EXPECT_LT(s.driver.PacedFrames() - before, 5u) << "something asks for frames on a screen where nothing moves";
}

}  // namespace
}  // namespace tumbo
