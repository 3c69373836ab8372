// Every screen, popup and tour step of the real app, at every interface scale on three phone
// shapes: what shows lies inside the safe area, no two controls a finger can hit overlap, and no
// text is cut off (taller than its box, or a word broken because it is wider than its line).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "customize/ColorPopup.h"
#include "interface/Interface.h"
#include "onboarding/TutorialController.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "shell/InterfacePreferences.h"
#include "shell/Openable.h"
#include "shell/Popup.h"
#include "shell/UIController.h"
#include "rules/RuleController.h"
#include "support/AppTestScene.h"
#include "support/RecordFixtures.h"

namespace tumbo {
namespace {

using testing::AppRun;

struct Shape {
  const char* name;
  int width, height;
  std::optional<PixelRect> safeArea;
};

// A 16:9 phone, a notched one (its status bar and home indicator outside the safe area) and a
// long one.
const Shape kShapes[] = {
    {"540x960", 540, 960, std::nullopt},
    {"1170x2532", 1170, 2532, PixelRect{0, 102, 1170, 2532 - 141 - 102}},
    {"1080x2340", 1080, 2340, std::nullopt},
};

// Canvas units a box may reach past an edge or into a neighbour (rounding of the layout).
constexpr float kSlack = 0.5f;

// Drawn on purpose past the screen's edge: the bar's background reaches under the bottom edge so
// that only its top corners show rounded.
bool BleedsByDesign(const SceneObject& o) { return o.Name() == "HudBackground"; }

bool Shows(const Graphic& g) {
  if (!g.IsEnabled() || !g.Object().ActiveInHierarchy() || g.DrawColor().a <= 0.01f) return false;
  if (auto* text = dynamic_cast<const Text*>(&g)) return !text->GetText().empty();
  return true;
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Inside(const UiRect& inner, const UiRect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.Max().x <= outer.Max().x + kSlack &&
         inner.Max().y <= outer.Max().y + kSlack;
}

bool Covers(const UiRect& outer, const UiRect& inner) { return Inside(inner, outer); }

std::string Describe(const UiRect& r) {
  std::ostringstream out;
  out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
  return out.str();
}

// The part of `o` not clipped away by the masks (scroll views) above it, in canvas units; its
// whole bounds when no mask is above it.
UiRect Visible(const SceneObject& o, bool& masked) {
  UiRect r = o.RequireComponent<RectTransform>().CanvasBounds();
  masked = false;
  for (const SceneObject* p = o.Parent(); p; p = p->Parent())
    if (p->GetComponent<RectMask>()) {
      masked = true;
      r = Intersect(r, p->RequireComponent<RectTransform>().CanvasBounds());
    }
  return r;
}

// Whether the words of `text` fit its box: no line break inside a word, and the lines no taller
// than the box, at the size it was drawn at (after any shrinking to fit).
std::string TextProblem(Text& text) {
  const glm::vec2 box = text.Rect().Size();
  const float saved = text.fontSize;
  if (text.ShownFontSize() > 0.0f) text.fontSize = text.ShownFontSize();
  std::string problem;
  const glm::vec2 whole = text.PreferredSize(text.wrap ? box.x : 1e9f);
  if (whole.y > box.y + 2.0f)
    problem = "needs " + std::to_string(static_cast<int>(whole.y)) + " units of height, has " + std::to_string(static_cast<int>(box.y));
  if (problem.empty()) {
    const std::string all = text.GetText();
    std::istringstream words(all);
    for (std::string word; words >> word;) {
      text.text = word;
      if (text.PreferredSize(1e9f).x > box.x + 2.0f) {
        problem = "the word '" + word + "' is wider than its box (" + std::to_string(static_cast<int>(box.x)) + ")";
        break;
      }
    }
    if (!text.wrap && problem.empty()) {
      text.text = all;
      if (text.PreferredSize(1e9f).x > box.x + 2.0f) problem = "is wider than its box";
    }
    text.text = all;
  }
  text.fontSize = saved;
  return problem;
}

// Everything wrong in the active part of `root`, one line each.
std::vector<std::string> Audit(UiSystem& ui, SceneObject& root, const UiRect& safe) {
  DrawList draw;
  ui.BuildDrawList(draw);  // texts settle on their shown sizes
  std::vector<std::string> problems;
  for (Graphic* g : root.GetComponentsInChildren<Graphic>()) {
    if (!Shows(*g)) continue;
    bool masked = false;
    const UiRect r = Visible(g->Object(), masked);
    const UiRect whole = g->Rect().CanvasBounds();
    if (r.width <= 0.0f || r.height <= 0.0f) continue;  // scrolled out of view
    // A backdrop covers the whole safe area (screens' backgrounds, dims, tap catchers).
    if (!masked && Covers(whole, safe)) continue;
    if (!BleedsByDesign(g->Object()) && !Inside(r, safe))
      problems.push_back(g->Object().Path() + " " + Describe(r) + " leaves the safe area " + Describe(safe));
    if (auto* text = dynamic_cast<Text*>(g); text && !masked) {
      if (std::string p = TextProblem(*text); !p.empty())
        problems.push_back(g->Object().Path() + " '" + text->GetText().substr(0, 40) + "' " + p);
    }
  }
  struct Hit {
    Selectable* control;
    UiRect rect;
  };
  std::vector<Hit> hits;
  for (Selectable* s : root.GetComponentsInChildren<Selectable>()) {
    if (!s->IsEnabled() || !s->Object().ActiveInHierarchy() || !s->IsInteractable()) continue;
    bool masked = false;
    const UiRect r = Visible(s->Object(), masked);
    if (r.width <= 0.0f || r.height <= 0.0f || Covers(s->Object().RequireComponent<RectTransform>().CanvasBounds(), safe))
      continue;  // out of view, or a tap catcher behind a popup
    hits.push_back({s, r});
  }
  for (std::size_t i = 0; i < hits.size(); ++i)
    for (std::size_t j = i + 1; j < hits.size(); ++j) {
      const UiRect both = Intersect(hits[i].rect, hits[j].rect);
      if (both.width > kSlack && both.height > kSlack)
        problems.push_back(hits[i].control->Object().Path() + " " + Describe(hits[i].rect) + " overlaps " +
                           hits[j].control->Object().Path() + " " + Describe(hits[j].rect));
    }
  return problems;
}

struct AuditCase {
  int scale;
  Shape shape;
  friend void PrintTo(const AuditCase& c, std::ostream* out) { *out << c.scale << " % on " << c.shape.name; }
};

class LayoutAudit : public ::testing::TestWithParam<AuditCase> {
 protected:
  void SetUp() override {
    const AuditCase& c = GetParam();
    env = std::make_unique<testing::TestEnvironment>(
        testing::TestEnvironmentDesc{.width = c.shape.width, .height = c.shape.height, .safeArea = c.shape.safeArea});
    Prefs::SetInt(InterfacePreferences::InterfaceScaleKey, c.scale);
    run = std::make_unique<AppRun>();
    run->driver.Wait(0.5f);
  }
  void TearDown() override {
    run.reset();
    env.reset();
  }

  // The safe area in canvas units.
  UiRect Safe() {
    Canvas& canvas = run->scene.Require("Canvas").RequireComponent<Canvas>();
    const PixelRect area = Screen::SafeArea();
    const float k = canvas.ScaleFactor();
    return {area.x / k, area.y / k, area.width / k, area.height / k};
  }
  UIController& Screens() { return run->scene.RequireComponent<UIController>(UIController::kObjectName); }
  void Show(UiScreen screen) {
    Screens().SwitchPanel(Screens().CurrentScreen(), screen, true, nullptr);
    run->driver.Wait(0.3f);
  }
  void Expect(SceneObject& root, const std::string& what) {
    std::vector<std::string> problems = Audit(UiSystem::Of(run->scene), root, Safe());
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << what << " at " << GetParam().scale << " % on " << GetParam().shape.name << ":" << all;
  }

  std::unique_ptr<testing::TestEnvironment> env;
  std::unique_ptr<AppRun> run;
};

TEST_P(LayoutAudit, EveryScreenFits) {
  ASSERT_EQ(InterfacePreferences::Of(run->scene)->InterfaceScale(), GetParam().scale);
  // The overview with a sum card and a six-face card, the widest there is.
  ASSERT_TRUE(run->app.rules->AddRule(testing::MakeSumRule(RuleClass::SumRule, Rule::Sum, 12, 2, Trigger::LeftTop)));
  ASSERT_TRUE(run->app.rules->AddRule(
      testing::MakeCombinationRule(RuleClass::CombinationRule, {6, 6, 6, 6, 6, 6}, 6, Trigger::RightBottom)));
  for (const ScreenEntry& entry : AllScreens()) {
    if (entry.screen == UiScreen::DiceSetInput) {
      Show(UiScreen::Customization);  // the editor opens on a set: the new one
      run->TapAndSettle("AddDiceSetButton");
    } else {
      Show(entry.screen);
    }
    Expect(Screens().GetOpenable(entry.screen).Object(), std::string(entry.name));
  }
}

TEST_P(LayoutAudit, EveryPopupFits) {
  SceneObject& layer = run->scene.Require("PopupLayer");
  for (const PopupEntry& entry : AllPopups()) {
    SceneObject& root = *layer.FindDescendant(entry.name);
    auto* popup = root.GetComponent<Popup>();
    auto* colour = root.GetComponent<ColorPopup>();  // opens with an animation of its own
    if (colour) {
      ASSERT_TRUE(colour->Open(std::nullopt, true));
      popup = nullptr;
    } else if (popup) {
      popup->Initialize();
      popup->Open();
    } else {
      root.SetActive(true);  // a full-screen view (the ad, the loading indicator)
    }
    run->driver.Wait(0.6f);
    Expect(root, std::string(entry.name));
    if (colour) colour->Close();
    if (popup) popup->Close();
    run->driver.Wait(0.6f);
    root.SetActive(false);
    run->driver.Wait(0.6f);
  }
}

// What shows over the screens besides the popups, everything in it on as at the height of its
// animation: the randomize animation (slid down into view), the side view's card on the rolling
// screen, the message bar.
TEST_P(LayoutAudit, EveryOverlayFits) {
  SceneObject& canvas = run->scene.Require("Canvas");
  for (const char* name : {"RandomizePanel", "RandomizeSideView", "MessageBar"}) {
    SceneObject* root = canvas.FindDescendant(name);
    ASSERT_NE(root, nullptr) << name;
    std::vector<SceneObject*> shown;
    for (RectTransform* r : root->GetComponentsInChildren<RectTransform>(true))
      if (!r->Object().ActiveSelf()) {
        r->Object().SetActive(true);
        shown.push_back(&r->Object());
      }
    // In view: the randomize panel slid down, the side view's card slid in, the bar up.
    auto& rect = (std::string_view(name) == "RandomizeSideView" ? *root->FindDescendant("Content")
                  : std::string_view(name) == "MessageBar"      ? *root->FindDescendant("Bar")
                                                                : *root)
                     .RequireComponent<RectTransform>();
    const glm::vec2 rest = rect.anchoredPosition;
    const bool bar = std::string_view(name) == "MessageBar";
    rect.anchoredPosition = {bar ? rest.x : 0.0f, bar ? 164.0f : 0.0f};
    run->driver.Frame();
    Expect(*root, name);
    rect.anchoredPosition = rest;
    for (SceneObject* o : shown) o->SetActive(false);
    run->driver.Frame();
  }
}

TEST_P(LayoutAudit, EveryTourStepFits) {
  auto& tour = run->scene.RequireComponent<TutorialController>(TutorialController::kObjectName);
  const struct {
    const char* name;
    Template* overlay;
    UiScreen screen;
  } steps[] = {
      {"MainBeforeCreateTutorial", &tour.mainBeforeCreateTutorial, UiScreen::Main},
      {"OverviewBeforeCreateTutorial", &tour.overviewBeforeCreateTutorial, UiScreen::RuleOverview},
      {"CreatingTutorial", &tour.creatingTutorial, UiScreen::AddRule},
      {"OverviewAfterCreateTutorial", &tour.overviewAfterCreateTutorial, UiScreen::RuleOverview},
      {"MainBeforeTriggerTutorial", &tour.mainBeforeTriggerTutorial, UiScreen::Main},
      {"MainAfterTriggerTutorial", &tour.mainAfterTriggerTutorial, UiScreen::Main},
      {"MainFinishTutorial", &tour.mainFinishTutorial, UiScreen::Main},
  };
  for (const auto& step : steps) {
    Show(step.screen);
    SceneObject& screen = Screens().GetOpenable(step.screen).Object();
    SceneObject& overlay = run->scene.Instantiate(*step.overlay, step.name, &screen);
    run->driver.Wait(0.5f);
    Expect(overlay, step.name);
    run->scene.Destroy(overlay);
    run->driver.Frame();
  }
}

std::vector<AuditCase> Cases() {
  std::vector<AuditCase> out;
  for (int scale : Settings::kInterfaceScales)
    for (const Shape& shape : kShapes) out.push_back({scale, shape});
  return out;
}

INSTANTIATE_TEST_SUITE_P(AtEveryScale, LayoutAudit, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name = std::to_string(info.param.scale) + "_" + info.param.shape.name;
  std::replace(name.begin(), name.end(), 'x', '_');
  return name;
});

}  // namespace
}  // namespace tumbo
