// A hurried finger on the real app scene: every control that switches a screen, saves or deletes,
// tapped a second time at the same point a moment later, does what one tap does. Deletes offer an
// Undo, and a restart finds what the user left: the rule or set back after an Undo, gone without.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "look/DiceSetController.h"
#include "randomize/RandomizeController.h"
#include "platform/ui/Text.h"
#include "rules/RuleController.h"
#include "support/AppTestScene.h"
#include "support/TestEnvironment.h"
#include "shell/CardList.h"
#include "shell/MessageBar.h"
#include "shell/Popup.h"
#include "shell/UIController.h"
#include "support/RecordFixtures.h"

namespace tumbo {
namespace {

using testing::AppRun;
using testing::MakeSumRule;

// Each test drives a whole app through its touch driver and then asks the controllers and the
// analytics what happened. The helpers below fetch controllers from the scene, walk to a screen,
// or store records directly through a controller so that setup needs few taps. The first test runs
// a table: set up, tap, wait a fraction of a second, tap again, check. The second deletes one
// card, uses or ignores the Undo, and starts the app again on the same environment.
RuleController& Book(AppRun& r) { return r.scene.RequireComponent<RuleController>(RuleController::kObjectName); }
DiceSetController& Sets(AppRun& r) {
  return r.scene.RequireComponent<DiceSetController>(DiceSetController::kObjectName);
}
// A slide still running is recorded as a failure here, so a check that reads the screen also
// proves that the switch has finished. The expectation is non-fatal and the screen is returned
// either way.
UiScreen Shown(AppRun& r) {
  auto& ui = r.scene.RequireComponent<UIController>(UIController::kObjectName);
  EXPECT_FALSE(ui.IsSliding());
  return ui.CurrentScreen();
}

void ToRuleOverview(AppRun& r) {
  EXPECT_TRUE(r.driver.Hold("SecretButton", 0.5f));
  r.driver.Wait(0.5f);
}
void ToAddRule(AppRun& r) {
  ToRuleOverview(r);
  r.TapAndSettle("AddRuleButton");
}
// Rule i gets trigger i and is otherwise identical, so no two rules share a trigger and a test can
// recognise a rule by it. n must not exceed the entries of kAllTriggers, as the index is not
// checked. A failed ASSERT leaves only this helper; the calling test goes on.
void StoreRules(AppRun& r, int n) {
  for (int i = 0; i < n; ++i)
    ASSERT_TRUE(Book(r).AddRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 7, 2, kAllTriggers[static_cast<std::size_t>(i)])));
}
// The app starts with two sets, so the first call stores the set shown on card DiceSet2 and a
// second call the one on DiceSet3.
void StoreUserSet(AppRun& r) {
  Sets(r).Create(false);
  ASSERT_TRUE(Sets(r).EndUpdate(false));
}

/// One fresh app for each case: its own data directory, preferences and analytics.
struct Fresh {
  // Declared before run, so it is built first and destroyed last: the app lives wholly inside its
  // environment.
  testing::TestEnvironment env;
  std::optional<AppRun> run{std::in_place};
  // The environment stays while the app is replaced, which is what lets a new run find the old
  // one's data. References into the previous run dangle after this call; use the returned one.
  AppRun& Restart() {
    run.reset();
    return run.emplace();
  }
  // Counts events since the last Clear, so the result depends on when the test cleared the
  // analytics.
  int Count(const std::string& name) const {
    auto names = env.analytics->Names();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
};

TEST(QuickTaps, ASecondTapSoonAfterDoesWhatOneTapDoes) {
  struct Case {
    const char* name;
    std::function<void(AppRun&)> setUp;
    const char* first;
    float apart;  // seconds from the first tap's release to the second tap
    const char* second;  // where the finger lands next; nullptr: the same point
    std::function<void(AppRun&, const Fresh&)> check;
  };
  const Case cases[] = {
      {"add rule", ToRuleOverview, "AddRuleButton", 0.25f, nullptr,
       [](AppRun& r, const Fresh&) {
         EXPECT_EQ(Shown(r), UiScreen::AddRule);
         EXPECT_TRUE(Book(r).GetRules().empty()) << "the second tap saved a rule nobody made";
       }},
      {"add rule, later", ToRuleOverview, "AddRuleButton", 0.3f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_TRUE(Book(r).GetRules().empty()); }},
      {"delete a rule",
       [](AppRun& r) {
         // With four rules one delete leaves 3. The next card moves up under the finger, so a
         // second delete that got through would leave 2.
         StoreRules(r, 4);
         ToRuleOverview(r);
       },
       "RuleDisplay0/DeleteButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_EQ(Book(r).GetRules().size(), 3u) << "the card that slid up went too"; }},
      {"save a rule", ToAddRule, "SaveButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh& t) {
         EXPECT_EQ(Book(r).GetRules().size(), 1u);
         EXPECT_EQ(t.Count("rule_created"), 1);
         // Saving again on the same trigger would not add a rule but open this question, so the
         // rule count alone would not reveal a second save.
         EXPECT_FALSE(r.scene.Require("RuleReplacePopup").RequireComponent<Popup>().IsOpened())
             << "asked to replace the rule just saved";
         EXPECT_EQ(Shown(r), UiScreen::RuleOverview);
       }},
      {"replace a rule",
       [](AppRun& r) {
         ToAddRule(r);
         // This stores the rule the screen offers by default. Saving the same default once more
         // finds its trigger taken, which opens the replace popup.
         r.TapAndSettle("SaveButton");
         r.TapAndSettle("AddRuleButton");
         EXPECT_TRUE(r.driver.Tap("SaveButton"));
         r.driver.Wait(0.8f);  // the replace popup is open, its controls shown
       },
       "ReplaceButton", 0.05f, nullptr,
       [](AppRun& r, const Fresh& t) {
         EXPECT_EQ(t.Count("rule_replaced"), 1);
         EXPECT_EQ(t.Count("rule_replace_popup_closed_replace"), 1);
         // Replacing swaps one rule for another, so the count stays at 1.
         EXPECT_EQ(Book(r).GetRules().size(), 1u);
         EXPECT_EQ(Shown(r), UiScreen::RuleOverview);
       }},
      {"edit, then delete within the slide",
       [](AppRun& r) {
         StoreUserSet(r);
         r.TapAndSettle("ConfigButton");
       },
       "DiceSet2/EditButton", 0.0f, "DiceSet2/DeleteButton",
       [](AppRun& r, const Fresh& t) {
         // Two starting sets plus the stored one make 3; the tap on the delete button must change
         // nothing once the edit has begun.
         EXPECT_EQ(Sets(r).GetSets().size(), 3u) << "the set being edited was deleted";
         EXPECT_EQ(t.Count("dice_set_deleted"), 0);
         EXPECT_EQ(Shown(r), UiScreen::DiceSetInput);
       }},
      {"delete a dice set",
       [](AppRun& r) {
         // Two starting sets and two stored make 4, so one delete leaves 3 and a second would
         // leave 2.
         StoreUserSet(r);
         StoreUserSet(r);
         r.TapAndSettle("ConfigButton");
       },
       "DiceSet2/DeleteButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_EQ(Sets(r).GetSets().size(), 3u); }},
      {"save a dice set",
       [](AppRun& r) {
         r.TapAndSettle("ConfigButton");
         r.TapAndSettle("AddDiceSetButton");
       },
       "SaveButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh& t) {
         EXPECT_EQ(t.Count("dice_set_create_finished"), 1);
         // Two starting sets plus the one saved; a second save would show as 4.
         EXPECT_EQ(Sets(r).GetSets().size(), 3u);
         EXPECT_EQ(Shown(r), UiScreen::Customization);
       }},
      {"customization", [](AppRun&) {}, "ConfigButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_EQ(Shown(r), UiScreen::Customization); }},
      {"back to rolling", [](AppRun& r) { r.TapAndSettle("ConfigButton"); }, "Customization/ExitButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_EQ(Shown(r), UiScreen::Main); }},
      {"floor screen", [](AppRun& r) { r.TapAndSettle("ConfigButton"); }, "FloorButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_EQ(Shown(r), UiScreen::Floor); }},
      {"floor screen back",
       [](AppRun& r) {
         r.TapAndSettle("ConfigButton");
         r.TapAndSettle("FloorButton");
       },
       "FloorScreen/ExitButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_EQ(Shown(r), UiScreen::Customization); }},
      {"interface colours", [](AppRun& r) { r.TapAndSettle("ConfigButton"); }, "ButtonsButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_EQ(Shown(r), UiScreen::Button); }},
      {"randomize", [](AppRun& r) { r.TapAndSettle("ConfigButton"); }, "RandomizeButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) {
         EXPECT_EQ(Shown(r), UiScreen::Main);
         EXPECT_EQ(r.scene.RequireComponent<RandomizeController>(RandomizeController::kObjectName).randomizeCredit,
                   RandomizeController::kStartCredits - 1)
             << "one tap, one credit";
       }},
      {"the tour again", [](AppRun& r) { r.TapAndSettle("ConfigButton"); }, "TutorialButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh& t) {
         EXPECT_EQ(Shown(r), UiScreen::Main);
         // Stricter than the shared check after the loop's taps, which also accepts no switch at
         // all.
         EXPECT_EQ(t.Count("ui_screen_opened"), 1);
       }},
      {"rule overview back", ToRuleOverview, "RuleOverview/ExitButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_EQ(Shown(r), UiScreen::Main); }},
      {"add-rule exit", ToAddRule, "AddRule/ExitButton", 0.2f, nullptr,
       [](AppRun& r, const Fresh&) { EXPECT_EQ(Shown(r), UiScreen::RuleOverview); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh app;
    AppRun& r = *app.run;
    c.setUp(r);
    // Setup taps report events too; clearing here leaves only those of the two taps under test.
    app.env.analytics->Clear();
    auto point = r.driver.CentreOf(c.first);
    ASSERT_TRUE(point) << c.first;
    // Both points are taken before the first tap, while the controls are at rest. Looking up the
    // second one later would follow a control that is sliding away, which a finger does not do.
    auto next = c.second ? r.driver.CentreOf(c.second) : point;
    ASSERT_TRUE(next);
    ASSERT_TRUE(r.driver.Tap(c.first));
    r.driver.Wait(c.apart);
    // A raw point instead of a name: whatever lies there by now receives the tap, even if the
    // first control is gone.
    r.driver.TapAt(*next);
    // Long enough for a slide to end, which Shown requires.
    r.driver.Wait(1.0f);
    c.check(r, app);
    // At most one and not exactly one, because rows such as the deletes stay on their screen.
    EXPECT_LE(app.Count("ui_screen_opened"), 1) << "one tap, one switch";
  }
}

TEST(QuickTaps, ARestartFindsWhatTheUndoBarLeft) {
  struct Case {
    const char* name;
    bool rules;  // a rule card, else a dice-set card
    bool undo;
  };
  for (const Case c : {Case{"rule, undone", true, true}, Case{"rule, kept deleted", true, false},
                       Case{"dice set, undone", false, true}, Case{"dice set, kept deleted", false, false}}) {
    SCOPED_TRACE(c.name);
    Fresh app;
    AppRun& r = *app.run;
    if (c.rules) {
      // Three rules, with the middle one deleted below, so that a rule restored at the end of the
      // list would be told apart from one restored at its place.
      StoreRules(r, 3);
      ToRuleOverview(r);
    } else {
      StoreUserSet(r);
      StoreUserSet(r);
      r.TapAndSettle("ConfigButton");
      ASSERT_TRUE(r.driver.Tap("DiceSet3"));  // the last set is the active one
    }
    // Three rules, or four sets: two starting ones and two stored.
    const auto before = c.rules ? Book(r).GetRules().size() : Sets(r).GetSets().size();
    ASSERT_TRUE(r.driver.Tap(c.rules ? "RuleDisplay1/DeleteButton" : "DiceSet3/DeleteButton"));
    auto& bar = r.scene.RequireComponent<MessageBar>(MessageBar::kObjectName);
    ASSERT_TRUE(bar.IsShowing());
    EXPECT_EQ(bar.Message(), c.rules ? "Rule deleted" : "Dice set deleted");
    // Undo is tapped only after the deleted card has had its time to close, so the restore starts
    // from a settled list.
    r.driver.Wait(CardList::kCloseSeconds);
    if (c.undo) {
      ASSERT_TRUE(r.driver.Tap("UndoButton"));
    }
    // Outlasts the bar's whole showing time, so in the cases without Undo the offer has lapsed
    // before the restart.
    r.driver.Wait(MessageBar::kSeconds + 0.1f);
    EXPECT_FALSE(bar.IsShowing());
    const auto kept = c.undo ? before : before - 1;

    // From here on r and bar refer to a destroyed app; only again may be used.
    AppRun& again = app.Restart();
    if (c.rules) {
      ASSERT_EQ(Book(again).GetRules().size(), kept);
      if (c.undo) {
        // StoreRules gave rule 1 trigger 1, so finding that trigger at index 1 proves both the
        // rule and its position.
        EXPECT_EQ(Book(again).GetRules()[1]->trigger, kAllTriggers[1]) << "back at its place";
      }
    } else {
      ASSERT_EQ(Sets(again).GetSets().size(), kept);
      // The deleted set was the active one, at index 3. Undone, it is active at 3 again; left
      // deleted, the first set, index 0, has taken over.
      EXPECT_EQ(Sets(again).IndexOf(Sets(again).GetActiveDiceSet()), c.undo ? 3 : 0)
          << "an undone delete makes the set active again";
    }
  }
}

}  // namespace
}  // namespace tumbo
