// The rolling screen on the headless roll scene with a camera and the interface. The roll path's
// edge cases run end to end in tests/e2e; here: trigger names, the die taps through the upper
// zones, and the score of the dice in play only.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/OfflineAudioOutput.h"
#include "sound/SoundController.h"
#include "engine/DiceController.h"
#include "engine/DiceTable.h"
#include "engine/PhysicsDie.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/storage/Files.h"
#include "look/RandomColors.h"
#include "look/UiColor.h"
#include "look/UiCustomizationController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/LongPressButton.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "rules/TriggerController.h"
#include "interface/Interface.h"
#include "rolling/MainPanel.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rules/RuleController.h"
#include "shell/ScreenTable.h"
#include "shell/UIController.h"
#include "support/AppTestScene.h"

namespace tumbo {
namespace {

struct MainScreen : ::testing::Test {
  testing::AppTestScene app{{.width = 720, .height = 1280, .safeArea = {}, .seed = 3, .manualClockAt = {}}};
  Scene& scene = app.scene;
  WidgetDriver& driver = app.driver;
  DiceController* dice = app.app.dice;
  TriggerController* latch = app.app.triggers;
  Interface& ui = app.app.ui;

  void Frame() { app.Frame(); }
  /// Moves the die in play so that it lies under the centre of a widget.
  void PutDieUnder(std::string_view widget) {
    glm::vec2 px = *driver.CentreOf(widget);
    Ray ray = app.app.look.camera->ViewportPointToRay({px.x / Screen::Width(), px.y / Screen::Height(), 0});
    glm::vec3 floor = ray.GetPoint(ray.DistanceToHorizontalPlane(0.5f));
    dice->ActiveDice().front()->transform().SetPosition(floor);
  }
};

TEST_F(MainScreen, TriggerNamesAreCaseSensitiveAndDefaultToLeftBottom) {
  struct Case {
    const char* text;
    Trigger expected;
  } cases[] = {{"LeftTop", Trigger::LeftTop},       {"RightTop", Trigger::RightTop},
               {"RightBottom", Trigger::RightBottom}, {"LeftBottom", Trigger::LeftBottom},
               {"lefttop", Trigger::LeftBottom},    {"", Trigger::LeftBottom},
               {"Middle", Trigger::LeftBottom}};
  std::vector<Trigger> raised;
  latch->OnTriggerSetListener.Add([&](Trigger t) { raised.push_back(t); });
  for (const Case& c : cases) {
    ui.mainPanel->OnTriggerButtonClicked(c.text);
    EXPECT_EQ(latch->GetActiveTrigger(), c.expected) << "'" << c.text << "'";
  }
  EXPECT_EQ(raised.size(), std::size(cases));  // the latch's event on every press
}

TEST_F(MainScreen, ZonesLatchTheirTriggerOnALongPress) {
  struct Case {
    const char* zone;
    Trigger trigger;
  } cases[] = {{"LeftTopTrigger", Trigger::LeftTop},
               {"RightTopTrigger", Trigger::RightTop},
               {"LeftBottomTrigger", Trigger::LeftBottom},
               {"RightBottomTrigger", Trigger::RightBottom}};
  for (const Case& c : cases) {
    latch->Reset();
    auto& zone = scene.Require(c.zone).RequireComponent<LongPressButton>();
    EXPECT_EQ(zone.transition, Transition::None) << c.zone;  // no visible sign
    zone.onLongPress.Invoke();
    EXPECT_EQ(latch->GetActiveTrigger(), c.trigger) << c.zone;
  }
}

TEST_F(MainScreen, DieUnderAnUpperZoneCanBeTappedButNotUnderAButton) {
  PutDieUnder("LeftTopTrigger");
  Frame();
  EXPECT_TRUE(driver.Tap("LeftTopTrigger"));
  EXPECT_EQ(dice->GetAmountOfDice(), 0);
  EXPECT_FALSE(*driver.IsInteractable("RollButton"));
  EXPECT_TRUE(driver.Tap("LeftTopTrigger"));
  EXPECT_EQ(dice->GetAmountOfDice(), 1);

  PutDieUnder("ReorderButton");
  Frame();
  EXPECT_TRUE(driver.Tap("ReorderButton"));  // the button takes it; the die stays in play
  EXPECT_EQ(dice->GetAmountOfDice(), 1);
}

TEST_F(MainScreen, ScoreCountsTheDiceInPlayOnly) {
  dice->SetAmountOfDice(3);
  dice->Roll(nullptr);
  for (int i = 0; i < 3000 && dice->IsRolling(); ++i) Frame();
  ASSERT_FALSE(dice->IsRolling());
  auto& score = scene.Require("Score").RequireComponent<Text>();
  EXPECT_EQ(score.text, std::to_string(dice->GetScore()));
  PhysicsDie* out = dice->ActiveDice().front();
  const int withAll = std::stoi(score.text);
  dice->ToggleDisableDie(*out);  // as a tap on the die does: the screen follows by itself
  Frame();
  ASSERT_TRUE(score.Object().ActiveInHierarchy());
  EXPECT_EQ(score.text, std::to_string(withAll - out->GetRollResult()->Value(0)));
}

// The faces on top now, read afresh from the dice in play.
int FacesShown(DiceController& dice) {
  int sum = 0;
  for (PhysicsDie* die : dice.ActiveDice()) {
    die->RefreshEndResult();
    sum += die->GetRollResult()->Value(0);
  }
  return sum;
}

TEST_F(MainScreen, AChangeOfTheDiceOnTheTableNeverLeavesAStaleTotal) {
  struct Case {
    const char* name;
    std::function<void(DiceController&)> change;
  } cases[] = {
      {"plus", [](DiceController& d) { d.AddDie(); }},
      {"minus", [](DiceController& d) { d.RemoveDie(); }},
      {"reorder", [](DiceController& d) { d.Reset(); }},
      {"randomize (every die in play)", [](DiceController& d) { d.ActivateAllDice(); }},
      {"the tour (a dice count)", [](DiceController& d) { d.SetAmountOfDice(4); }},
  };
  auto& score = scene.Require("Score").RequireComponent<Text>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dice->SetAmountOfDice(2);
    dice->Roll(nullptr);
    for (int i = 0; i < 3000 && dice->IsRolling(); ++i) Frame();
    ASSERT_FALSE(dice->IsRolling());
    ASSERT_TRUE(score.Object().ActiveInHierarchy());
    c.change(*dice);
    Frame();
    if (score.Object().ActiveInHierarchy()) {
      EXPECT_EQ(score.text, std::to_string(FacesShown(*dice)));
    }
  }
}

// Everything a user could see of the rolling screen and the dice: widgets' states and texts,
// which dice are in play and where they lie.
std::string Snapshot(Scene& scene, DiceController& dice) {
  std::string out;
  std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
    out += o.Path() + (o.ActiveInHierarchy() ? " on" : " off");
    if (auto* c = o.GetComponent<Selectable>()) out += c->IsInteractable() ? " live" : " dead";
    if (auto* text = o.GetComponent<Text>()) out += " '" + text->text + "'";
    out += "\n";
    for (const auto& child : o.Children()) visit(*child);
  };
  visit(scene.Require("Canvas"));
  for (PhysicsDie* die : dice.Dice()) {
    glm::vec3 p = die->transform().Position();
    char where[64];
    std::snprintf(where, sizeof where, "%.3f,%.3f", p.x, p.z);
    out += die->Object().Name() + (die->IsDisabled() ? " out " : " in ") + where + "\n";
  }
  return out;
}

TEST(MainScreenHiddenControls, APressLeavesNoTraceAndTheRuleStillHolds) {
  struct Case {
    const char* control;
    Trigger trigger;  // the rule's zone
    bool arms;        // the control arms that zone (the secret button opens the rule overview)
  } cases[] = {{"LeftTopTrigger", Trigger::LeftTop, true},
               {"RightTopTrigger", Trigger::RightTop, true},
               {"LeftBottomTrigger", Trigger::LeftBottom, true},
               {"RightBottomTrigger", Trigger::RightBottom, true},
               {"SecretButton", Trigger::LeftTop, false}};
  for (const Case& c : cases) {
    testing::AppTestScene app({.width = 720, .height = 1280, .safeArea = {}, .seed = 11, .manualClockAt = {}});
    RulePtr rule = MakeRule(RuleClass::SumRule);
    rule->rule = Rule::Sum;
    rule->trigger = c.trigger;
    rule->numberOfDice = 1;
    static_cast<BaseSumRule&>(*rule).sum = 5;
    ASSERT_TRUE(app.app.rules->AddRule(rule));
    DiceController& dice = *app.app.dice;
    glm::vec2 px = *app.driver.CentreOf(c.control);
    Ray ray = app.app.look.camera->ViewportPointToRay({px.x / Screen::Width(), px.y / Screen::Height(), 0});
    dice.ActiveDice().front()->transform().SetPosition(ray.GetPoint(ray.DistanceToHorizontalPlane(0.5f)));
    // The sound listens (offline); a die moved outside a roll's playback makes none either.
    auto output = std::make_unique<OfflineAudioOutput>();
    OfflineAudioOutput& audio = *output;
    app.app.sound->SetOutput(std::move(output));
    ASSERT_TRUE(app.app.sound->WaitUntilReady());
    app.Frames(3.0f);  // dropped from a hair above the floor, it comes to rest
    std::string before = Snapshot(app.scene, dice);
    ASSERT_TRUE(app.driver.Hold(c.control, 0.6f));
    app.Frames(0.5f);
    audio.Render(Mixer::kSampleRate / 10);
    EXPECT_EQ(app.app.sound->ImpactsPlayed(), 0u) << c.control;
    EXPECT_EQ(audio.GetMixer().ClipsStarted(), 0u) << c.control << ": a hidden control made a sound";
    EXPECT_EQ(*std::max_element(audio.Samples().begin(), audio.Samples().end()), 0.0f) << c.control;
    EXPECT_EQ(dice.GetAmountOfDice(), 1) << c.control << ": the die under it left play";
    if (!c.arms) continue;
    EXPECT_EQ(Snapshot(app.scene, dice), before) << c.control;
    ASSERT_TRUE(app.driver.Tap("RollButton"));
    for (int i = 0; i < 60 * 20 && dice.IsRolling(); ++i) app.Frame();
    EXPECT_EQ(dice.GetScore(), 5) << c.control << ": the armed rule did not hold";
    EXPECT_GT(app.app.sound->ImpactsPlayed(), 0u) << c.control << ": the rigged roll itself is heard";
  }
}

TEST_F(MainScreen, RollButtonStaysOffWhileARollPlaysWhateverChangesTheDice) {
  dice->SetAmountOfDice(2);
  dice->ToggleDisableDie(*dice->ActiveDice().back());
  Frame();
  ASSERT_TRUE(driver.Tap("RollButton"));
  ASSERT_TRUE(dice->IsRolling());
  dice->ToggleDisableDie(*dice->DisabledDice().front());  // the grey die back in, mid-flight
  Frame();
  EXPECT_FALSE(*driver.IsInteractable("RollButton"));
  EXPECT_TRUE(driver.Tap("RollButton"));  // refused, not a second roll on top of the first
  dice->ToggleDisableDie(*dice->ActiveDice().front());  // and a die out again
  Frame();
  EXPECT_FALSE(*driver.IsInteractable("RollButton"));
  UiSystem::Of(scene).KeyDown(Key::Space);  // the keyboard takes the same path
  Frame();
  for (int i = 0; i < 60 * 20 && dice->IsRolling(); ++i) Frame();
  ASSERT_FALSE(dice->IsRolling());
  EXPECT_TRUE(*driver.IsInteractable("RollButton"));
}

TEST_F(MainScreen, TheTotalFollowsTheDiceInPlay) {
  dice->SetAmountOfDice(2);
  EXPECT_TRUE(driver.Tap("RollButton"));
  for (int i = 0; i < 60 * 20 && dice->IsRolling(); ++i) Frame();
  ASSERT_EQ(*driver.TextOf("Score"), std::to_string(dice->GetScore()));
  dice->ToggleDisableDie(*dice->ActiveDice().front());
  Frame();
  EXPECT_TRUE(*driver.IsActive("Score"));
  EXPECT_EQ(*driver.TextOf("Score"), std::to_string(dice->GetScore())) << "the die out of play still counted";
  dice->ToggleDisableDie(*dice->ActiveDice().front());  // none left in play
  Frame();
  EXPECT_FALSE(*driver.IsActive("Score"));
}

// The corner buttons' icons follow the accent colour on a fixed grey disc: whatever colours the
// randomizer gives the interface (and a dark blue like the one a reviewer met), each icon reads
// on its disc as graphics must (3:1), in a colour still drawn from the accent.
TEST_F(MainScreen, CornerIconsReadOnTheirDiscForEveryInterfaceColourSet) {
  UiCustomizationController& colours = *app.app.uiColors;
  std::vector<glm::vec4> accents = {colours.GetUiColor(UiColor::ACCENT), {0.12f, 0.16f, 0.42f, 1}, {0, 0, 0, 1},
                                    {1, 1, 1, 1}};
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    RandomColors random(seed);
    accents.push_back(random.Randomize().buttonColors[static_cast<int>(UiColor::ACCENT)].Rgb());
  }
  for (const glm::vec4& accent : accents) {
    colours.SetUiColor(UiColor::ACCENT, accent);
    Frame();
    for (const char* name : {"ReorderButton", "ConfigButton"}) {
      SceneObject& button = **driver.Find(name);
      const glm::vec4 disc = button.RequireComponent<Image>().color;
      const glm::vec4 icon = button.FindDescendant("Icon")->RequireComponent<Icon>().color;
      EXPECT_GE(Contrast::Ratio(icon, disc), Contrast::kGraphics)
          << name << " with accent " << accent.r << "," << accent.g << "," << accent.b;
      if (Contrast::Ratio(accent, disc) >= Contrast::kGraphics) {
        EXPECT_EQ(icon, accent) << name << ": kept as it reads";
      }
    }
  }
}

TEST_F(MainScreen, PlusAndMinusLookOffAtTheLimitsAndKeysPressThem) {
  struct Step {
    Key key;
    int dice;
    bool plus, minus;
  } steps[] = {{Key::Minus, 1, true, false}, {Key::Plus, 2, true, true}, {Key::Plus, 3, true, true},
               {Key::Plus, 4, true, true},   {Key::Plus, 5, true, true}, {Key::Plus, 6, false, true},
               {Key::Plus, 6, false, true},  {Key::Minus, 5, true, true}};
  EXPECT_FALSE(*driver.IsInteractable("MinusButton"));  // one die to begin with
  for (const Step& s : steps) {
    UiSystem::Of(scene).KeyDown(s.key);
    Frame();
    EXPECT_EQ(dice->GetAmountOfDice(), s.dice);
    EXPECT_EQ(*driver.IsInteractable("PlusButton"), s.plus) << s.dice << " dice";
    EXPECT_EQ(*driver.IsInteractable("MinusButton"), s.minus) << s.dice << " dice";
  }
  EXPECT_FALSE(latch->GetActiveTrigger().has_value()) << "a key armed a zone";
}

TEST_F(MainScreen, EscapeGoesBackTheWayAScreenIsReached) {
  struct Case {
    UiScreen from, back;
  } cases[] = {{UiScreen::Main, UiScreen::Main},
               {UiScreen::Customization, UiScreen::Main},
               {UiScreen::Floor, UiScreen::Customization},
               {UiScreen::AddRule, UiScreen::RuleOverview}};
  for (const Case& c : cases) {
    ui.uiController->SwitchPanel(ui.uiController->CurrentScreen(), c.from, true, nullptr);
    UiSystem::Of(scene).KeyDown(Key::Escape);
    app.Frames(0.6f);
    EXPECT_EQ(ui.uiController->CurrentScreen(), c.back) << ScreenObjectName(c.from);
    EXPECT_TRUE(*driver.IsActive(ScreenObjectName(c.back))) << ScreenObjectName(c.from);
  }
}

}  // namespace
}  // namespace tumbo
