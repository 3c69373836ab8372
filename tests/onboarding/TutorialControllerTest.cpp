// The tutorial's state machine on the real app scene: a pass follows the screen changes, the
// trigger presses and the roll; only the saved rule's zone and the roll after it move it on;
// the end forgets the pass's rule and asks the consent question where it applies.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <memory>

#include "services/Stats.h"
#include "engine/DiceController.h"
#include "randomize/RandomizeController.h"
#include "platform/ui/Screen.h"
#include "platform/host/Random.h"
#include "platform/tween/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressButton.h"
#include "platform/ui/PressGate.h"
#include "platform/ui/Spotlight.h"
#include "platform/ui/Text.h"
#include "rules/RuleController.h"
#include "rules/TriggerController.h"
#include "rules/TriggerHelper.h"
#include "onboarding/detail/MainBeforeTriggerTutorial.h"
#include "onboarding/detail/TourCardPlacement.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Spotlight.h"
#include "rolling/MainPanel.h"
#include "randomize/RandomizePopup.h"
#include "rulescreens/RuleOverviewAdapter.h"
#include "support/AppRun.h"
#include "dialogs/ConsentPopup.h"
#include "dialogs/TriggerExplanationPopup.h"
#include "onboarding/TourControls.h"
#include "onboarding/TutorialController.h"
#include "onboarding/TutorialPopup.h"
#include "platform/settings/Settings.h"
#include "services/ConsentController.h"
#include "shell/MessageBar.h"
#include "shell/UIController.h"
#include "support/LoopbackServer.h"
#include "support/RecordFixtures.h"

namespace tumbo {
namespace {

using testing::MakeSumRule;
using S = TutorialStates;

class Tutorial : public testing::AppRunTest {
 protected:
  Tutorial() {
    Stats::ResetCaches();
    ConsentController::ResetRegionCheck();
    Start();
    tutorial = &run->scene.RequireComponent<TutorialController>(TutorialController::kObjectName);
  }
  ~Tutorial() override {
    run.reset();
    ConsentController::ResetRegionCheck();
  }
  void Switch(UiScreen from, UiScreen to) {
    run->app.ui.uiController->SwitchPanel(from, to, false, nullptr);
    run->driver.Wait(0.6f);
  }
  /// From the rolling screen through the add-rule screen (saving `rule` there) back to the
  /// rolling screen.
  void CreateRule(const RulePtr& rule) {
    Switch(UiScreen::Main, UiScreen::RuleOverview);
    Switch(UiScreen::RuleOverview, UiScreen::AddRule);
    ASSERT_TRUE(run->app.rules->AddRule(rule));
    Switch(UiScreen::AddRule, UiScreen::RuleOverview);
    Switch(UiScreen::RuleOverview, UiScreen::Main);
  }
  void Press(Trigger t) { run->app.triggers->SetActiveTrigger(t); }
  void UntilRollEnded() {
    for (int i = 0; i < 60 * 20 && run->app.dice->IsRolling(); ++i) run->driver.Frame();
  }

  /// The app started again on no rules (a walk before saved one in the same data).
  void StartAfresh() {
    Start();
    for (const RulePtr& r : run->app.rules->GetRules()) ASSERT_TRUE(run->app.rules->RemoveRule(r));
    tutorial = &run->scene.RequireComponent<TutorialController>(TutorialController::kObjectName);
  }

  /// Walks the pass with the real controls to `state` (a rule for `dice` dice, 2 unless told,
  /// for Top Left).
  void WalkTo(S state, int dice = 2) {
    auto at = [state](S s) { return state == s; };
    tutorial->StartTutorial();
    run->driver.Frame();
    if (at(S::MainBeforeCreate)) return;
    EXPECT_TRUE(run->driver.Hold("SecretButton", 1.0f));
    run->driver.Wait(0.6f);
    if (at(S::OverviewBeforeCreate)) return;
    run->TapAndSettle("AddRuleButton");
    run->driver.Wait(0.6f);  // the explanation opens once the screen is in view
    run->TapAndSettle("TriggerExplanationPopup/Dialog/Content/OkButton");
    if (at(S::Creating)) return;
    for (int more = 1; more < dice; ++more) EXPECT_TRUE(run->driver.Tap("AmountPicker/PlusButton"));
    EXPECT_TRUE(run->driver.Tap("TriggerPicker"));
    EXPECT_TRUE(run->driver.Tap("TriggerPicker"));
    run->TapAndSettle("SaveButton");
    run->driver.Wait(0.3f);
    if (at(S::OverviewAfterCreate)) return;
    run->TapAndSettle("RuleOverview/ExitButton");
    if (at(S::MainBeforeTrigger)) return;
    EXPECT_TRUE(run->driver.Hold("LeftTopTrigger", 0.7f));
    if (at(S::MainAfterTrigger)) return;
    EXPECT_TRUE(run->driver.Tap("RollButton"));
    UntilRollEnded();
    run->driver.Frame();
  }

  template <class T>
  T& Control(std::string_view name) {
    auto found = run->driver.Find(name, true);
    EXPECT_TRUE(found) << name;
    return (*found)->RequireComponent<T>();
  }
  bool Shown(std::string_view name) { return (*run->driver.Find(name, true))->ActiveSelf(); }

  /// The overlays alive now (not being destroyed), by name.
  std::vector<std::string> Overlays() {
    std::vector<std::string> out;
    for (const char* screen : {"Main", "RuleOverview", "AddRule"})
      for (const auto& child : (*run->driver.Find(screen, true))->Children())
        if (!child->IsDestroyPending() && child->Name().find("Tutorial") != std::string::npos)
          out.push_back(child->Name());
    return out;
  }

  TutorialController* tutorial = nullptr;
};

TEST_F(Tutorial, APassFollowsTheUserFromTheSecretButtonToTheRoll) {
  tutorial->StartTutorial();
  EXPECT_EQ(tutorial->CurrentState(), S::MainBeforeCreate);
  Switch(UiScreen::Main, UiScreen::RuleOverview);
  EXPECT_EQ(tutorial->CurrentState(), S::OverviewBeforeCreate);
  Switch(UiScreen::RuleOverview, UiScreen::AddRule);
  EXPECT_EQ(tutorial->CurrentState(), S::Creating);
  auto& explanation = run->scene.RequireComponent<TriggerExplanationPopup>("TriggerExplanationPopup");
  EXPECT_TRUE(explanation.IsOpen()) << "the add-rule screen opens with the trigger explanation";
  RulePtr rule = MakeSumRule(RuleClass::SumRule, Rule::Sum, 7, 2, Trigger::RightTop);
  ASSERT_TRUE(run->app.rules->AddRule(rule));
  explanation.OnOkClicked();
  Switch(UiScreen::AddRule, UiScreen::RuleOverview);
  EXPECT_EQ(tutorial->CurrentState(), S::OverviewAfterCreate);
  EXPECT_EQ(tutorial->CreatedRule(), rule);
  Switch(UiScreen::RuleOverview, UiScreen::Main);
  EXPECT_EQ(tutorial->CurrentState(), S::MainBeforeTrigger);

  Press(Trigger::LeftBottom);
  EXPECT_EQ(tutorial->CurrentState(), S::MainBeforeTrigger) << "another zone than the rule's";
  Press(Trigger::RightTop);
  EXPECT_EQ(tutorial->CurrentState(), S::MainAfterTrigger);
  ASSERT_TRUE(run->driver.Tap("RollButton"));
  EXPECT_EQ(tutorial->CurrentState(), S::MainAfterTrigger) << "until the dice stop";
  for (int i = 0; i < 60 * 20 && run->app.dice->IsRolling(); ++i) run->driver.Frame();
  EXPECT_EQ(tutorial->CurrentState(), S::MainFinish);

  tutorial->EndTutorial();
  EXPECT_FALSE(tutorial->IsRunning());
  EXPECT_EQ(tutorial->CreatedRule(), nullptr);
  Switch(UiScreen::Main, UiScreen::RuleOverview);
  EXPECT_EQ(tutorial->CurrentState(), S::MainFinish) << "an ended pass follows nothing";
}

TEST_F(Tutorial, TheCreatedRuleIsTheOneSavedEvenWhenItReplacedAnEarlierOne) {
  // Saved over an existing rule of the same zone and count, the new rule takes the old one's
  // place in the list, which is then not the last.
  RulePtr first = MakeSumRule(RuleClass::SumRule, Rule::Sum, 5, 1, Trigger::LeftTop);
  RulePtr second = MakeSumRule(RuleClass::SumRule, Rule::Sum, 4, 2, Trigger::LeftBottom);
  ASSERT_TRUE(run->app.rules->AddRule(first));
  ASSERT_TRUE(run->app.rules->AddRule(second));
  tutorial->StartTutorial();
  Switch(UiScreen::Main, UiScreen::RuleOverview);
  Switch(UiScreen::RuleOverview, UiScreen::AddRule);
  RulePtr replacement = MakeSumRule(RuleClass::SumRule, Rule::Sum, 6, 1, Trigger::LeftTop);
  ASSERT_TRUE(run->app.rules->ReplaceRule(first, replacement));
  Switch(UiScreen::AddRule, UiScreen::RuleOverview);
  EXPECT_EQ(tutorial->CreatedRule(), replacement);

  // With rules already there, a plain save is the new last rule.
  tutorial->EndTutorial();
  tutorial->StartTutorial();
  RulePtr added = MakeSumRule(RuleClass::SumRule, Rule::Sum, 9, 3, Trigger::RightBottom);
  CreateRule(added);
  EXPECT_EQ(tutorial->CreatedRule(), added);
}

TEST_F(Tutorial, ASecondPassCannotSkipAheadWithTheFirstPassesRule) {
  tutorial->StartTutorial();
  CreateRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 7, 2, Trigger::RightTop));
  tutorial->EndTutorial();

  tutorial->StartTutorial();
  Press(Trigger::RightTop);
  EXPECT_EQ(tutorial->CurrentState(), S::MainBeforeCreate);
  EXPECT_EQ(tutorial->CreatedRule(), nullptr);
  ASSERT_TRUE(run->driver.Tap("RollButton"));
  for (int i = 0; i < 60 * 20 && run->app.dice->IsRolling(); ++i) run->driver.Frame();
  EXPECT_EQ(tutorial->CurrentState(), S::MainBeforeCreate) << "only the roll after the zone press finishes";
}

TEST_F(Tutorial, TheWelcomePopupsTutorialButtonStartsAPassAndTheEndAsksForConsent) {
  auto& offer = run->scene.RequireComponent<TutorialPopup>(TutorialPopup::kObjectName);
  offer.Open(true);
  run->driver.Wait(0.6f);
  ASSERT_TRUE(run->driver.Tap("TutorialPopup/Dialog/Content/TutorialButton"));
  EXPECT_TRUE(tutorial->IsRunning());
  EXPECT_EQ(tutorial->CurrentState(), S::MainBeforeCreate);
  run->driver.Wait(0.6f);
  auto& consent = run->scene.RequireComponent<ConsentPopup>(ConsentPopup::kObjectName);
  EXPECT_FALSE(consent.IsOpen());
  tutorial->EndTutorial();  // no consent endpoint: consent counts as required
  run->driver.Wait(0.6f);
  EXPECT_TRUE(consent.IsOpen());
}

// The end of a pass with the region check still under way: the tour ends at once, the interface
// keeps running, and the question comes with the answer (here: consent applies).
TEST_F(Tutorial, TheEndWhileTheCheckStallsGoesOnAndAsksWhenTheAnswerComes) {
  testing::LoopbackServer server;
  server.Serve(R"({"is_request_in_eea_or_unknown": true})");
  Settings settings = Settings::Current();
  settings.consentEndpoint = server.Url("/late");
  Settings::Install(settings);
  ConsentController::ResetRegionCheck();
  Start();
  tutorial = &run->scene.RequireComponent<TutorialController>(TutorialController::kObjectName);
  server.WaitForRequests(1);
  tutorial->StartTutorial();
  ASSERT_TRUE(tutorial->IsRunning());
  auto& consent = run->scene.RequireComponent<ConsentPopup>(ConsentPopup::kObjectName);
  tutorial->EndTutorial();
  EXPECT_FALSE(tutorial->IsRunning()) << "the pass ended without waiting for the network";
  const std::uint64_t frameBefore = run->scene.FrameCount();
  run->driver.Wait(1.0f);
  EXPECT_EQ(run->scene.FrameCount() - frameBefore, 60u);
  EXPECT_FALSE(consent.IsOpen());
  server.ReleaseLate();
  ConsentController::WaitForGdprApplicable();
  run->driver.Wait(0.6f);
  EXPECT_TRUE(consent.IsOpen());
  run.reset();
  ConsentController::ResetRegionCheck();
}

// What each step keeps out of reach, as the user finds it on the screens.
TEST_F(Tutorial, EachStepLocksWhatWouldLeadAstrayAndTheEndGivesItAllBack) {
  struct Row {
    S state;
    bool mainButtons, roll, secret, zones, overviewExit, rulesSwitch, addRule, deletable, addRuleExit;
  };
  const Row rows[] = {
      // state                     main   roll   secret zones  ovExit switch addRul delete arExit
      {S::MainBeforeCreate, false, false, true, true, true, true, true, true, true},
      {S::OverviewBeforeCreate, false, false, true, true, false, false, true, false, true},
      {S::Creating, false, false, true, true, false, false, true, false, false},
      {S::OverviewAfterCreate, false, false, true, true, true, false, false, false, false},
      {S::MainBeforeTrigger, false, false, false, false, true, false, false, false, false},  // but its zone
      {S::MainAfterTrigger, false, true, false, false, true, false, false, false, false},
      {S::MainFinish, false, false, false, false, true, false, false, false, false},
  };
  // A field is true where the control is free: not locked, or shown. (Whether a free control is
  // interactable is its screen's business: minus is off with one die.)
  auto free = [&](std::string_view name) { return !Control<Selectable>(name).IsLocked(); };
  auto check = [&](const Row& r, const std::string& when) {
    SCOPED_TRACE(when);
    for (const char* b : {"ConfigButton", "MainHud/PlusButton", "MainHud/MinusButton"}) EXPECT_EQ(free(b), r.mainButtons) << b;
    EXPECT_EQ(free("RollButton"), r.roll);
    EXPECT_EQ(free("SecretButton"), r.secret);
    for (const char* z : {"LeftTopTrigger", "RightTopTrigger", "LeftBottomTrigger", "RightBottomTrigger"})
      EXPECT_EQ(free(z), r.zones || (r.state == S::MainBeforeTrigger && z == std::string_view("LeftTopTrigger")))
          << z;
    EXPECT_EQ(Shown("RuleOverview/ExitButton"), r.overviewExit);
    EXPECT_EQ(Shown("RulesSwitch"), r.rulesSwitch);
    EXPECT_EQ(free("AddRuleButton"), r.addRule);
    EXPECT_EQ(Control<RuleOverviewAdapter>("RuleList/Content").AllowDelete(), r.deletable);
    EXPECT_EQ(Shown("AddRule/ExitButton"), r.addRuleExit);
  };
  for (const Row& r : rows) {
    StartAfresh();
    WalkTo(r.state);
    ASSERT_EQ(tutorial->CurrentState(), r.state);
    check(r, "in state " + std::to_string(static_cast<int>(r.state)));
    if (r.state == S::MainAfterTrigger) {
      EXPECT_TRUE(Control<Button>("RollButton").IsInteractable());
    }
    tutorial->EndTutorial();
    check({r.state, true, true, true, true, true, true, true, true, true}, "after ending in that state");
  }
}

// The screens hand their controls over by reference: a control renamed or moved keeps its lock,
// and one left out of the hand-over fails here rather than going silently unlocked.
TEST_F(Tutorial, TheAppsScreensHandOverEveryControlTheTourLocks) {
  const auto& handed = TourControls::Of(run->scene).Handed();
  for (int i = 0; i < kTourControlCount; ++i) {
    auto key = static_cast<TourControl>(i);
    ASSERT_TRUE(handed.contains(key)) << "no screen hands TourControl " << i;
    EXPECT_TRUE(handed.at(key).engage && handed.at(key).release) << "TourControl " << i;
  }
}

// The zone step's overlay lies over the rolling screen; only the rule's zone acts.
TEST_F(Tutorial, DuringTheZoneStepNothingButItsZoneActs) {
  StartAfresh();
  WalkTo(S::MainBeforeTrigger);
  ASSERT_EQ(tutorial->CurrentState(), S::MainBeforeTrigger);
  run->scene.RequireComponent<RandomizeController>(RandomizeController::kObjectName).SetCredits(3);  // the side view shows
  run->driver.Wait(0.6f);
  ASSERT_TRUE(*run->driver.IsActive("SideRandomizeButton"));
  env.analytics->Clear();
  for (const char* control : {"ReorderButton", "SideRandomizeButton", "SideResetButton", "SideDismissButton"}) {
    SCOPED_TRACE(control);
    ASSERT_TRUE(run->driver.Tap(control));
    run->driver.Wait(0.6f);
    EXPECT_EQ(run->app.dice->GetAmountOfDice(), 2) << "the dice the rule is for stay on the table";
    EXPECT_EQ(tutorial->CurrentState(), S::MainBeforeTrigger);
  }
  EXPECT_TRUE(env.analytics->Names().empty());
  EXPECT_TRUE(run->driver.Hold("LeftTopTrigger", 0.7f));
  EXPECT_EQ(tutorial->CurrentState(), S::MainAfterTrigger);
  tutorial->EndTutorial();
  EXPECT_FALSE(PressGate::HoldsOff(*run->driver.Find("SideRandomizeButton"))) << "given back at the end";
}

// On the rolling screen's steps the cards are opaque and cover no die at rest and not the total;
// the zone step lights its zone (over the bar for a bottom zone) and any die the zone's edge cuts.
TEST_F(Tutorial, CardsCoverNoDieAndTheLitZoneShowsTheZoneAndWholeDice) {
  for (S state : {S::MainBeforeCreate, S::MainBeforeTrigger, S::MainAfterTrigger, S::MainFinish}) {
    StartAfresh();
    WalkTo(state);
    run->driver.Frame();
    SceneObject* overlay = tutorial->CurrentOverlay();
    ASSERT_NE(overlay, nullptr);
    SceneObject& card = *overlay->FindDescendant("Card");
    SCOPED_TRACE(card.Path());
    EXPECT_FLOAT_EQ(card.RequireComponent<Image>().color.a, 1.0f) << "opaque";
    const UiRect c = card.RequireComponent<RectTransform>().CanvasBounds();
    auto overlaps = [&c](const UiRect& r) {
      return c.x < r.x + r.width && r.x < c.x + c.width && c.y < r.y + r.height && r.y < c.y + c.height;
    };
    const Canvas& canvas = *card.RequireComponent<RectTransform>().GetCanvas();
    const std::vector<UiRect> dice = DiceOnCanvas(run->scene, canvas);
    EXPECT_EQ(dice.size(), static_cast<std::size_t>(run->app.dice->GetAmountOfDice()));
    // The last card (text and "Got it") is large: where this throw leaves no gap of its size
    // it shrinks a little, and still covers none.
    EXPECT_EQ(std::count_if(dice.begin(), dice.end(), overlaps), 0);
    const float scale = card.transform().LocalScale().x;
    EXPECT_GE(scale, 0.6f) << "still readable";
    if (state != S::MainFinish) {
      EXPECT_FLOAT_EQ(scale, 1.0f) << "only the last card shrinks";
    }
    for (const char* name : {"Score", "ScoreCaption"}) {
      SceneObject& total = **run->driver.Find(name, true);
      EXPECT_FALSE(total.ActiveInHierarchy() && overlaps(total.RequireComponent<RectTransform>().CanvasBounds())) << name;
    }
  }
  // The lit hole of the rule's zone (Top Left), with its two dice laid out in the middle.
  StartAfresh();
  WalkTo(S::MainBeforeTrigger);
  run->driver.Frame();
  auto& spotlight = tutorial->CurrentOverlay()->FindDescendant("Dim")->RequireComponent<Spotlight>();
  ASSERT_TRUE(spotlight.Hole());
  // The dim fills the screen unturned and unscaled: own space is canvas space moved.
  const UiRect hole = *spotlight.Hole(), dim = spotlight.Rect().CanvasBounds(), own = spotlight.Rect().GetRect();
  const UiRect lit{hole.x + dim.x - own.x, hole.y + dim.y - own.y, hole.width, hole.height};
  const UiRect zone = (*run->driver.Find("LeftTopTrigger", true))->RequireComponent<RectTransform>().CanvasBounds();
  auto inside = [&lit](const UiRect& r) {
    return r.x >= lit.x - 0.5f && r.y >= lit.y - 0.5f && r.x + r.width <= lit.x + lit.width + 0.5f &&
           r.y + r.height <= lit.y + lit.height + 0.5f;
  };
  EXPECT_TRUE(inside(zone)) << "the whole zone is lit";
  int cut = 0;
  for (const UiRect& die : DiceOnCanvas(run->scene, *spotlight.Rect().GetCanvas())) {
    if (die.x >= zone.x + zone.width || zone.x >= die.x + die.width) continue;
    ++cut;
    EXPECT_TRUE(inside(die)) << "a die under the zone's edge is lit whole";
  }
  EXPECT_EQ(cut, 1) << "the tour's layout puts one of the two dice under the zone's edge";
  tutorial->EndTutorial();
}

// The last card follows the tour's throw: throws of a two- and a three-dice rule on phone shapes
// of either kind leave it a place over no die (shrunk where it must), never over the total.
TEST_F(Tutorial, TheLastCardCoversNoDieAfterAnyThrowOnEveryShape) {
  struct Shape {
    int width, height;
  } shapes[] = {{540, 960}, {1170, 2532}};
  for (const Shape& shape : shapes) {
    Screen::SetSize(shape.width, shape.height);
    for (int dice : {2, 3}) {
      for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + ", " + std::to_string(dice) +
                     " dice, seed " + std::to_string(seed));
        StartAfresh();
        Random::InitState(static_cast<std::uint64_t>(seed));
        WalkTo(S::MainFinish, dice);
        ASSERT_EQ(tutorial->CurrentState(), S::MainFinish);
        ASSERT_EQ(run->app.dice->GetAmountOfDice(), dice);
        SceneObject& card = *tutorial->CurrentOverlay()->FindDescendant("Card");
        const UiRect c = card.RequireComponent<RectTransform>().CanvasBounds();
        auto overlaps = [&c](const UiRect& r) {
          return c.x < r.x + r.width && r.x < c.x + c.width && c.y < r.y + r.height && r.y < c.y + c.height;
        };
        for (const UiRect& die : DiceOnCanvas(run->scene, *card.RequireComponent<RectTransform>().GetCanvas()))
          EXPECT_FALSE(overlaps(die));
        const UiRect total = (*run->driver.Find("Score", true))->RequireComponent<RectTransform>().CanvasBounds();
        EXPECT_FALSE(overlaps(total));
        EXPECT_GE(card.transform().LocalScale().x, 0.6f);
      }
    }
  }
}

TEST_F(Tutorial, AFailedSaveOnTheAddRuleStepSaysSoAndTheTourCanBeEnded) {
  StartAfresh();
  WalkTo(S::Creating);
  std::filesystem::path blocker = env.DataPath() / "rule.data";
  blocker += ".tmp-" + std::to_string(::getpid());
  std::filesystem::create_directory(blocker);  // the rule file cannot be replaced
  ASSERT_TRUE(run->driver.Tap("SaveButton"));
  run->driver.Wait(0.6f);
  auto& bar = run->scene.RequireComponent<MessageBar>(MessageBar::kObjectName);
  EXPECT_TRUE(bar.IsShowing());
  EXPECT_EQ(bar.Message(), RuleController::kNotSavedMessage);
  EXPECT_EQ(tutorial->CurrentState(), S::Creating) << "still on the add-rule screen, the input kept";
  EXPECT_FALSE(Shown("AddRule/ExitButton"));
  run->TapAndSettle("AddRule/CreatingTutorial/EndTourButton");
  EXPECT_FALSE(tutorial->IsRunning());
  EXPECT_TRUE(Shown("AddRule/ExitButton")) << "the way back is there again";
  std::filesystem::remove(blocker);
}

TEST_F(Tutorial, TheRollingScreensOwnUpdatesCannotUndoALock) {
  WalkTo(S::MainBeforeTrigger);
  auto& roll = Control<Button>("RollButton");
  auto& plus = Control<Button>("MainHud/PlusButton");
  EXPECT_EQ(run->app.dice->GetAmountOfDice(), 2) << "the dice count of the saved rule";
  // A count change and a die tapped out of play make the screen update its controls.
  run->app.dice->SetAmountOfDice(3);
  run->app.dice->ToggleDisableDie(*run->app.dice->Dice()[0]);
  run->app.ui.mainPanel->UpdateControls();
  EXPECT_FALSE(roll.IsInteractable());
  EXPECT_FALSE(plus.IsInteractable());
  run->app.dice->SetAmountOfDice(2);

  Press(Trigger::LeftTop);
  ASSERT_EQ(tutorial->CurrentState(), S::MainAfterTrigger);
  ASSERT_TRUE(roll.IsInteractable());
  ASSERT_TRUE(run->driver.Tap("RollButton"));
  for (int i = 0; i < 60 * 20 && run->app.dice->IsRolling(); ++i) {
    ASSERT_FALSE(roll.IsInteractable()) << "frame " << i << " of the roll";
    run->driver.Frame();
  }
  EXPECT_EQ(tutorial->CurrentState(), S::MainFinish);
  EXPECT_FALSE(roll.IsInteractable()) << "the end of the roll re-enables the button only for the screen";
  run->app.ui.mainPanel->UpdateControls();
  EXPECT_FALSE(roll.IsInteractable());
  tutorial->EndTutorial();
  EXPECT_TRUE(roll.IsInteractable());
}

TEST_F(Tutorial, EachStepHasOneOverlayOverItsScreenAndARollTakesItAwayAtOnce) {
  const std::pair<S, const char*> expected[] = {
      {S::MainBeforeCreate, "Main/MainBeforeCreateTutorial"},
      {S::OverviewBeforeCreate, "RuleOverview/OverviewBeforeCreateTutorial"},
      {S::Creating, "AddRule/CreatingTutorial"},
      {S::OverviewAfterCreate, "RuleOverview/OverviewAfterCreateTutorial"},
      {S::MainBeforeTrigger, "Main/MainBeforeTriggerTutorial"},
      {S::MainAfterTrigger, "Main/MainAfterTriggerTutorial"},
      {S::MainFinish, "Main/MainFinishTutorial"},
  };
  for (const auto& [state, path] : expected) {
    StartAfresh();
    WalkTo(state);
    SCOPED_TRACE(path);
    std::string name = std::string(path).substr(std::string(path).find('/') + 1);
    EXPECT_EQ(Overlays(), std::vector<std::string>{name});
    SceneObject* overlay = tutorial->CurrentOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->Path().ends_with(path));
    const std::size_t last = overlay->Parent()->Children().size() - 1;
    EXPECT_EQ(overlay->SiblingIndex(), last) << "over everything: the zone step's dim lets its hole's presses through";
    EXPECT_NE(overlay->FindDescendant(state == S::MainFinish ? "FinishButton" : "EndTourButton"), nullptr)
        << "every step offers a way out of the tour";
    if (state == S::MainAfterTrigger) {
      ASSERT_TRUE(run->driver.Tap("RollButton"));
      EXPECT_TRUE(Overlays().empty()) << "gone as the roll starts";
      UntilRollEnded();
      EXPECT_EQ(Overlays(), std::vector<std::string>{"MainFinishTutorial"});
    }
  }
  // The last overlay's button ends the pass.
  ASSERT_TRUE(run->driver.Tap("FinishButton"));
  EXPECT_FALSE(tutorial->IsRunning());
  EXPECT_TRUE(Overlays().empty());
}

TEST_F(Tutorial, TheZoneStepsArrowTakesItsPlaceFromTheTableAndPointsAtTheZone) {
  SceneObject& main = *run->driver.Find("Main").Value();
  const std::pair<Trigger, glm::vec3> table[] = {
      {Trigger::LeftBottom, {-240, 350, -120}},
      {Trigger::RightBottom, {240, 350, -60}},
      {Trigger::LeftTop, {-165, 720, 120}},
      {Trigger::RightTop, {165, 720, 60}},
  };
  for (const auto& [trigger, pose] : table) {
    SCOPED_TRACE(std::string(TriggerName(trigger)));
    SceneObject& overlay = run->scene.Instantiate(tutorial->mainBeforeTriggerTutorial, "ZoneStep", &main);
    auto& step = overlay.RequireComponent<MainBeforeTriggerTutorial>();
    step.SetTrigger(trigger);
    run->driver.Frame();
    EXPECT_EQ(step.arrow->anchoredPosition, glm::vec2(pose.x, pose.y));
    const glm::quat turn = step.arrow->Object().transform().LocalRotation();
    EXPECT_NEAR(glm::degrees(2.0f * std::atan2(turn.z, turn.w)), pose.z, 1e-3f);
    EXPECT_NE(step.text->text.find(TriggerHelper::GetDescription(trigger)), std::string::npos) << step.text->text;
    EXPECT_EQ(step.text->text.find("{0}"), std::string::npos);
    auto& animator = overlay.RequireComponent<Animator>();
    EXPECT_TRUE(animator.GetBool(Animator::StringToHash(TriggerName(trigger))));
    EXPECT_EQ(animator.CurrentState(), TriggerName(trigger));
    // Drawn: the head points at the zone, which the dim leaves lit.
    auto& head = step.arrow->Object().FindDescendant("Head")->RequireComponent<RectTransform>();
    const glm::mat4 m = head.CanvasMatrix();
    const glm::vec2 from(m * glm::vec4(0, 0, 0, 1)), along(m * glm::vec4(1, 0, 0, 0));
    const UiRect zone = run->driver.Find(std::string(TriggerName(trigger)) + "Trigger").Value()
                            ->RequireComponent<RectTransform>()
                            .CanvasBounds();
    const glm::vec2 way = glm::normalize(along);
    bool reaches = false;  // the head's ray meets the zone within a short reach...
    for (float t = 0.0f; t <= 250.0f && !reaches; t += 5.0f) reaches = zone.Contains(from + way * t);
    EXPECT_TRUE(reaches) << "head at " << from.x << "," << from.y;
    // ...and a step along it comes closer to the zone's middle.
    EXPECT_LT(glm::length(zone.Center() - (from + way * 40.0f)), glm::length(zone.Center() - from));
    EXPECT_EQ(overlay.FindDescendant("Dim")->RequireComponent<Spotlight>().target.Get(),
              &run->driver.Find(std::string(TriggerName(trigger)) + "Trigger").Value()->RequireComponent<RectTransform>());
    run->scene.Destroy(overlay);
    run->driver.Frame();
  }
}

TEST_F(Tutorial, TheRandomizeOfferWaitsOutThePassesRoll) {
  Stats::SetTimesRolled(6);  // the next roll would bring the introductory offer
  ConsentController::SetConsentState(ConsentState::NonPersonalized);  // no question after the skip
  Start(testing::WithPrompts());
  tutorial = &run->scene.RequireComponent<TutorialController>(TutorialController::kObjectName);
  auto& offer = run->scene.RequireComponent<TutorialPopup>(TutorialPopup::kObjectName);
  offer.OnSkipButtonClicked();  // the welcome of a first start
  run->driver.Wait(0.6f);
  WalkTo(S::MainFinish);
  run->driver.Wait(0.6f);
  ASSERT_EQ(tutorial->CurrentState(), S::MainFinish);
  EXPECT_FALSE(run->scene.RequireComponent<RandomizePopup>("RandomizePopup").IsOpen());
}

TEST_F(Tutorial, TheLastCardTellsARollThatFollowedTheRuleFromAFreeOne) {
  for (bool rulesOff : {false, true}) {
    SCOPED_TRACE(rulesOff ? "rules switched off before the pass" : "rules on");
    StartAfresh();
    run->app.rules->SetRulesDisabled(rulesOff);
    WalkTo(S::MainFinish);
    ASSERT_EQ(tutorial->CurrentState(), S::MainFinish);
    EXPECT_EQ(tutorial->RollFollowedTheRule(), !rulesOff);
    auto text = run->driver.TextOf("MainFinishTutorial/Card/Text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind(rulesOff ? "This roll was a free one" : "That's the trick", 0), 0u) << *text;
  }
}

TEST_F(Tutorial, TheStoreReviewCardWaitsOutAPass) {
  Stats::SetTimesOpened(3);  // a user the card would ask on leaving the overview
  Stats::SetTimesCheated(6);
  StartAfresh();
  WalkTo(S::MainBeforeTrigger);
  ASSERT_EQ(tutorial->CurrentState(), S::MainBeforeTrigger);
  run->driver.Wait(1.5f);
  EXPECT_FALSE(*run->driver.IsActive("StoreReviewPopup"));
}

}  // namespace
}  // namespace tumbo
