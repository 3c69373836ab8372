// Every control a finger must hit is big enough for a finger, and no two controls compete for one
// press: on the real app scene at three phone shapes, every interactable control (button, toggle,
// picker, list cell) that a press can reach on every screen, every popup and every step of the
// guided tour has a hit area at least 48 dp wide and high, and no two hit areas overlap. A control
// inside another (the buttons on a list card) is no competitor of its card. The hidden trigger
// zones and the secret button keep their own sizes and are left out.
//
// A hit area is measured the way the raycast sees it: each raycast target of the control is probed
// with its own hit test along the lines through its centre. Canvas units become pixels by the
// canvas's scale, and pixels become dp by the phone's density, taking the screen to be 390 dp wide
// (the narrowest phones of these shapes, so the tightest density).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interface/Interface.h"
#include "look/DiceSetController.h"
#include "onboarding/TutorialController.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "randomize/RandomizeController.h"
#include "rules/RuleController.h"
#include "services/Stats.h"
#include "shell/InterfacePreferences.h"
#include "shell/LoadingIndicator.h"
#include "shell/Popup.h"
#include "shell/UIController.h"
#include "support/AppTestScene.h"
#include "support/RecordFixtures.h"

namespace tumbo {
namespace {

using testing::AppRun;

constexpr float kMinDp = 48.0f;
constexpr float kNarrowestPhoneDp = 390.0f;

struct Box {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;  // canvas units, y up
  [[nodiscard]] bool Empty() const { return x1 <= x0 || y1 <= y0; }
  [[nodiscard]] float Width() const { return x1 - x0; }
  [[nodiscard]] float Height() const { return y1 - y0; }
  void Add(const Box& o) { *this = {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)}; }
  [[nodiscard]] Box Intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

Box CanvasBox(const RectTransform& rt, const UiRect& local) {
  const glm::mat4 m = rt.CanvasMatrix();
  Box b;
  for (glm::vec2 c :
       {local.Min(), glm::vec2(local.x + local.width, local.y), local.Max(), glm::vec2(local.x, local.y + local.height)}) {
    glm::vec2 p = glm::vec2(m * glm::vec4(c, 0.0f, 1.0f));
    b.Add({p.x, p.y, p.x, p.y});
  }
  return b;
}

// Where a graphic answers the raycast, in canvas units: its own hit test probed along the two
// lines through its rectangle's centre, well past its edges.
std::optional<Box> HitBox(const Graphic& g) {
  const UiRect r = g.Rect().GetRect();
  const glm::vec2 c = r.Center();
  const float reach = std::max(r.width, r.height) * 0.5f + 200.0f, step = 0.25f;
  float lo = INFINITY, hi = -INFINITY, down = INFINITY, up = -INFINITY;
  for (float d = -reach; d <= reach; d += step) {
    if (g.HitTest({c.x + d, c.y}, r)) lo = std::min(lo, c.x + d), hi = std::max(hi, c.x + d);
    if (g.HitTest({c.x, c.y + d}, r)) down = std::min(down, c.y + d), up = std::max(up, c.y + d);
  }
  if (lo > hi || down > up) return std::nullopt;
  return CanvasBox(g.Rect(), {lo, down, hi - lo, up - down});
}

// What a finger must hit: a button, toggle or long-press control, or a colour picker.
bool IsControl(const SceneObject& o) { return o.GetComponent<Selectable>() || o.GetComponent<ColorPicker>(); }
bool TakesPresses(const SceneObject& o) {
  if (auto* s = o.GetComponent<Selectable>()) return s->IsActiveAndEnabled() && s->IsInteractable();
  auto* p = o.GetComponent<ColorPicker>();
  return p && p->IsActiveAndEnabled();
}
// The control a press on `o` goes to.
SceneObject* OwnerOf(SceneObject* o) {
  for (; o; o = o->Parent())
    if (IsControl(*o)) return o;
  return nullptr;
}
bool IsAncestor(const SceneObject* a, const SceneObject* o) {
  for (o = o->Parent(); o; o = o->Parent())
    if (o == a) return true;
  return false;
}

// Presses that must stay where they are: the hidden zones, the secret button, the tap catchers
// under the popups (a tap beside the dialog closes it).
bool LeftOut(const SceneObject& o) {
  static const std::set<std::string> zones{"LeftTopTrigger", "RightTopTrigger", "LeftBottomTrigger", "RightBottomTrigger",
                                           "SecretButton"};
  if (zones.contains(o.Name())) return true;
  return o.Name() == "Overlay" && o.Parent() && o.Parent()->GetComponent<Popup>();
}

struct Control {
  SceneObject* object;
  Box hit;      // canvas units
  Box visible;  // the part of it the scroll views let through
};

void Collect(SceneObject& o, Box clip, std::map<SceneObject*, Control>& out) {
  if (!o.ActiveSelf() || o.IsDestroyPending()) return;
  for (const auto& c : o.Components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->raycastTarget || !g->IsEnabled()) continue;
    SceneObject* owner = OwnerOf(&o);
    if (!owner) continue;
    auto box = HitBox(*g);
    if (!box) continue;
    Control& control = out.try_emplace(owner, Control{owner, {}, {}}).first->second;
    control.hit.Add(*box);
    if (const Box shown = box->Intersect(clip); !shown.Empty()) control.visible.Add(shown);
  }
  if (o.GetComponent<RectMask>()) {
    const auto& rect = o.RequireComponent<RectTransform>();
    clip = clip.Intersect(CanvasBox(rect, rect.GetRect()));
  }
  for (const auto& child : o.Children())
    if (child->GetComponent<RectTransform>()) Collect(*child, clip, out);
}

struct Shape {
  int width, height;
  std::optional<PixelRect> safeArea;
};

/// Checks the controls of the interface as it stands; remembers what it saw for the coverage.
struct Checker {
  const Shape& shape;
  std::set<UiScreen>& screens;
  std::set<std::string>& popups;
  std::set<int>& tourStates;

  void operator()(AppRun& r, const std::string& where) {
    UiSystem& ui = UiSystem::Of(r.scene);
    ui.UpdateLayout();
    Note(r);
    const std::string at = std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + where;
    std::vector<Control> controls;
    float scale = 1.0f;
    for (Canvas* canvas : ui.Canvases()) {
      if (!canvas->Object().ActiveInHierarchy()) continue;
      std::map<SceneObject*, Control> found;
      Collect(canvas->Object(), Box{-1e6f, -1e6f, 1e6f, 1e6f}, found);
      scale = canvas->ScaleFactor();
      for (auto& [o, c] : found) {
        if (LeftOut(*o) || !TakesPresses(*o) || !o->ActiveInHierarchy()) continue;
        // Only what a press can reach now: its middle shows and nothing else lies on top there.
        const UiRect own = o->RequireComponent<RectTransform>().CanvasBounds();
        const glm::vec2 middle = own.Center() * canvas->ScaleFactor();
        auto hits = ui.RaycastAll(middle);
        if (hits.empty() || OwnerOf(hits.front().object) != o) continue;
        controls.push_back(c);
      }
    }
    // Canvas units to dp: pixels by the canvas's scale, dp by the density of a 390 dp wide phone.
    const float dpPerUnit = scale / (static_cast<float>(shape.width) / kNarrowestPhoneDp);
    std::ostringstream small, covered, overlaps;
    for (const Control& c : controls) {
      const float w = c.hit.Width() * dpPerUnit, h = c.hit.Height() * dpPerUnit;
      if (w < kMinDp - 0.01f || h < kMinDp - 0.01f)
        small << "\n  " << c.object->Path() << ": " << w << " x " << h << " dp (" << c.hit.Width() << " x "
              << c.hit.Height() << " units)";
    }
    // What lies on top counts too: a press a finger's half-width from the middle still reaches it
    // (or a control on it), not the tour's dim or a neighbour drawn later. A list's card cut by
    // the list's edge is asked only where it shows (the list scrolls it into view).
    const float reach = kMinDp / dpPerUnit * 0.5f - 0.5f;
    for (const Control& c : controls) {
      const glm::vec2 middle{(c.hit.x0 + c.hit.x1) * 0.5f, (c.hit.y0 + c.hit.y1) * 0.5f};
      for (glm::vec2 d : {glm::vec2(reach, 0), glm::vec2(-reach, 0), glm::vec2(0, reach), glm::vec2(0, -reach)}) {
        const glm::vec2 p = middle + d;
        if (p.x < c.visible.x0 || p.x > c.visible.x1 || p.y < c.visible.y0 || p.y > c.visible.y1) continue;
        auto hits = ui.RaycastAll(p * scale);
        SceneObject* owner = hits.empty() ? nullptr : OwnerOf(hits.front().object);
        if (owner != c.object && !(owner && IsAncestor(c.object, owner)))
          covered << "\n  " << c.object->Path() << ": a press " << d.x << ", " << d.y << " units from its middle reaches "
                  << (hits.empty() ? std::string("nothing") : hits.front().object->Path());
      }
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const Control &a = controls[i], &b = controls[j];
        if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
        const Box both = a.visible.Intersect(b.visible);
        if (both.Width() * scale > 0.5f && both.Height() * scale > 0.5f)
          overlaps << "\n  " << a.object->Path() << " and " << b.object->Path() << " share " << both.Width() << " x "
                   << both.Height() << " units";
      }
    EXPECT_TRUE(small.str().empty()) << at << ": hit areas under " << kMinDp << " dp:" << small.str();
    EXPECT_TRUE(covered.str().empty()) << at << ": presses within 48 dp go elsewhere:" << covered.str();
    EXPECT_TRUE(overlaps.str().empty()) << at << ": hit areas overlap:" << overlaps.str();
  }

  void Note(AppRun& r) {
    auto& nav = r.scene.RequireComponent<UIController>(UIController::kObjectName);
    EXPECT_FALSE(nav.IsSliding()) << "checked in the middle of a slide";
    screens.insert(nav.CurrentScreen());
    for (const PopupEntry& row : AllPopups()) {
      SceneObject* o = r.scene.Find(row.name);
      if (!o) continue;
      auto* popup = o->GetComponent<Popup>();
      if (popup ? popup->IsOpened() : o->ActiveInHierarchy()) popups.insert(std::string(row.name));
    }
    auto* tour = r.scene.FindComponent<TutorialController>(TutorialController::kObjectName);
    if (tour && tour->IsRunning()) tourStates.insert(static_cast<int>(tour->CurrentState()));
  }
};

using Check = std::function<void(const std::string&)>;

void Tap(AppRun& r, std::string_view name, float settle = 0.7f) {
  (void)r.driver.ScrollTo(name);  // as a user would, on a page taller than the screen
  EXPECT_TRUE(r.driver.Tap(name)) << name;
  r.driver.Wait(settle);
}

void UntilTheRollEnds(AppRun& r) {
  for (int frames = 0; r.app.dice->IsRolling(); ++frames) {
    ASSERT_LT(frames, 60 * 60) << "the roll did not end within a minute";
    r.driver.Frame();
  }
}

void StoreRulesOfEveryKind(AppRun& r) {
  using testing::MakeCombinationRule;
  using testing::MakeSumRule;
  RuleController& book = *r.app.rules;
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 12, 2, Trigger::LeftTop)));
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumAvoidRule, Rule::SumAvoid, 7, 3, Trigger::RightTop)));
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumGreaterRule, Rule::SumGreater, 20, 4, Trigger::LeftBottom)));
  ASSERT_TRUE(book.AddRule(MakeCombinationRule(RuleClass::CombinationRule, {6, 6, 6, 6, 6, 6}, 6, Trigger::RightBottom)));
  ASSERT_TRUE(book.AddRule(MakeCombinationRule(RuleClass::CombinationAvoidRule, {1, 1}, 2, Trigger::RightBottom)));
}

struct Route {
  const char* name;
  bool prompts;
  std::function<void(AppRun&, const Check&)> walk;
};

const Route kRoutes[] = {
    {"rolling", false,
     [](AppRun& r, const Check& check) {
       r.driver.Wait(0.5f);
       check("one die");
       for (int i = 0; i < 5; ++i) Tap(r, "PlusButton", 0.1f);
       Tap(r, "RollButton", 0.0f);
       UntilTheRollEnds(r);
       r.driver.Wait(0.6f);
       check("six dice rolled");
     }},
    {"rules", false,
     [](AppRun& r, const Check& check) {
       StoreRulesOfEveryKind(r);
       EXPECT_TRUE(r.driver.Hold("SecretButton", 0.6f));
       r.driver.Wait(0.7f);
       check("rule overview");
       Tap(r, "AddRuleButton");
       for (int i = 0; i < 5; ++i) Tap(r, "AmountPicker/PlusButton", 0.1f);
       for (int page = 0; page < 5; ++page) {
         check("add rule, page " + std::to_string(page));
         if (page == 0) {
           for (int i = 0; i < 5; ++i) Tap(r, "DicePicker/PlusButton", 0.1f);
           check("add rule, six faces");
         }
         Tap(r, "RulePicker/NextButton", 0.6f);
       }
       Tap(r, "TriggerHelpButton");
       check("zone explanation");
       Tap(r, "TriggerExplanationPopup/Dialog/Content/OkButton");
       Tap(r, "TriggerPicker", 0.1f);  // the six-dice rule's zone: saving asks to replace it
       Tap(r, "SaveButton");
       check("replace question");
       Tap(r, "RuleReplacePopup/Dialog/Content/CancelButton");
       Tap(r, "AddRule/ExitButton");
       Tap(r, "RulesSwitch", 0.4f);
       check("rules off");
     }},
    {"customize", false,
     [](AppRun& r, const Check& check) {
       r.app.diceSets->Create(false);
       ASSERT_TRUE(r.app.diceSets->EndUpdate(false));
       Tap(r, "ConfigButton");
       check("customization");
       Tap(r, "DiceSet2/EditButton");
       check("dice-set editor");
       Tap(r, "PrimaryColorButton");
       check("colour popup");
       Tap(r, "SelectButton");
       Tap(r, "DiceSetInput/ExitButton");
       Tap(r, "FloorButton");
       check("floors");
       Tap(r, "FloorColorButton");
       check("floor colour");
       Tap(r, "SelectButton");
       Tap(r, "FloorScreen/ExitButton");
       Tap(r, "ButtonsButton");
       check("interface colours");
       Tap(r, "ButtonScreen/ExitButton");
       Tap(r, "ContactButton");
       check("contact");
     }},
    {"randomize", false,
     [](AppRun& r, const Check& check) {
       auto& randomize = r.scene.RequireComponent<RandomizeController>(RandomizeController::kObjectName);
       Tap(r, "ConfigButton");
       Tap(r, "Customization/Body/Page/RandomizeButton", 8.0f);
       check("side view");
       for (int spent = 0; randomize.randomizeCredit > 0; ++spent) {
         ASSERT_LT(spent, RandomizeController::kStartCredits) << "a randomize took no credit";
         Tap(r, "SideRandomizeButton", 8.0f);
       }
       check("side view, no credits");
       Tap(r, "SideRandomizeButton", 0.5f);
       check("video ad");
       r.driver.Wait(5.5f);
       check("reward earned");
     }},
    {"popups", false,
     [](AppRun& r, const Check& check) {
       // Each popup as its owner opens it, one at a time; the loading indicator as an ad loads.
       for (const PopupEntry& row : AllPopups()) {
         SceneObject& o = r.scene.Require(row.name);
         if (auto* loading = o.GetComponent<LoadingIndicator>()) {
           loading->Show();
           r.driver.Frame();
           check(std::string(row.name));
           loading->Hide();
         }
         auto* popup = o.GetComponent<Popup>();
         if (!popup || popup->IsOpened()) continue;
         popup->Initialize();
         popup->Open();
         r.driver.Wait(0.7f);
         check(std::string(row.name));
         popup->Close();
         r.driver.Wait(0.7f);
       }
     }},
    {"tour", true,
     [](AppRun& r, const Check& check) {
       r.driver.Wait(0.7f);
       check("welcome");
       Tap(r, "TutorialPopup/Dialog/Content/TutorialButton");
       check("tour: the secret button");
       EXPECT_TRUE(r.driver.Hold("SecretButton", 1.2f));
       r.driver.Wait(0.8f);
       check("tour: the overview");
       Tap(r, "AddRuleButton", 0.8f);
       check("tour: the zone explanation");
       Tap(r, "TriggerExplanationPopup/Dialog/Content/OkButton");
       check("tour: making the rule");
       Tap(r, "RulePicker/NextButton", 0.6f);
       Tap(r, "SaveButton", 0.8f);
       check("tour: the rule saved");
       Tap(r, "RuleOverview/ExitButton", 0.8f);
       check("tour: press the zone");
       auto& tour = r.scene.RequireComponent<TutorialController>(TutorialController::kObjectName);
       ASSERT_TRUE(tour.CreatedRule());
       EXPECT_TRUE(r.driver.Hold(std::string(TriggerName(tour.CreatedRule()->trigger)) + "Trigger", 0.8f));
       r.driver.Wait(0.3f);
       check("tour: armed");
       Tap(r, "RollButton", 0.0f);
       UntilTheRollEnds(r);
       r.driver.Wait(0.5f);
       check("tour: the finish");
       Tap(r, "FinishButton");
       check("after the tour");
     }},
};

struct WalkCase {
  int scale;  // the interface's size, per cent
  Shape shape;
};

class TouchTargets : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TouchTargets, EveryControlIsFingerSizedAndAloneOnEveryScreenPopupAndTourStep) {
  const auto& [scale, shape] = GetParam();
  std::set<UiScreen> screens;
  std::set<std::string> popups;
  std::set<int> tourStates;
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(std::string(route.name) + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
    testing::TestEnvironment env({.width = shape.width, .height = shape.height, .safeArea = shape.safeArea});
    Prefs::SetInt(InterfacePreferences::InterfaceScaleKey, scale);
    Stats::ResetCaches();  // a first start for each
    AppRun r(route.prompts ? testing::WithPrompts() : testing::WithoutPrompts(), 3);
    Checker checker{shape, screens, popups, tourStates};
    route.walk(r, [&](const std::string& where) { checker(r, std::string(route.name) + ": " + where); });
  }
  // The walk reaches every row of the tables and every step of the tour.
  for (const ScreenEntry& row : AllScreens()) EXPECT_TRUE(screens.contains(row.screen)) << "no check on " << row.name;
  for (const PopupEntry& row : AllPopups()) EXPECT_TRUE(popups.contains(std::string(row.name))) << "no check on " << row.name;
  for (int state = 0; state <= static_cast<int>(TutorialStates::MainFinish); ++state)
    EXPECT_TRUE(tourStates.contains(state)) << "no check on tour step " << state;
}

// At the base size and the largest, on three phone shapes.
INSTANTIATE_TEST_SUITE_P(
    PhonesAndSizes, TouchTargets,
    ::testing::Values(WalkCase{100, {540, 960, std::nullopt}},
                      WalkCase{100, {1170, 2532, PixelRect{0, 102, 1170, 2289}}},  // a notch and a home bar
                      WalkCase{100, {1080, 2340, std::nullopt}}, WalkCase{150, {540, 960, std::nullopt}},
                      WalkCase{150, {1170, 2532, PixelRect{0, 102, 1170, 2289}}},
                      WalkCase{150, {1080, 2340, std::nullopt}}),
    [](const auto& info) {
      return std::to_string(info.param.scale) + "_" + std::to_string(info.param.shape.width) + "x" +
             std::to_string(info.param.shape.height);
    });

}  // namespace
}  // namespace tumbo
