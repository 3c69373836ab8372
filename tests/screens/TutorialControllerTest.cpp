// The tutorial's state machine on the real app scene: a pass follows the screen changes, the
// trigger presses and the roll; only the saved rule's zone and the roll after it move it on;
// the end forgets the pass's rule and asks the consent question where it applies.

#include <gtest/gtest.h>

#include <memory>

#include "engagement/Stats.h"
#include "rules/RuleController.h"
#include "rules/TriggerController.h"
#include "screens/AppRun.h"
#include "screens/ConsentPopup.h"
#include "screens/TriggerExplanationPopup.h"
#include "screens/TutorialController.h"
#include "screens/TutorialPopup.h"
#include "services/ConsentController.h"
#include "shell/UIController.h"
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

}  // namespace
}  // namespace tumbo
