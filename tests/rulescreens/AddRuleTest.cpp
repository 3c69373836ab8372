// The add-rule screen with its result view and pickers on the real app scene: bounds that follow
// the dice count, frames that keep their inputs, the kind picker and pager in step, the trigger
// sentence, and the save and replace flows.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Text.h"
#include "rules/RuleController.h"
#include "rulescreens/AddRulePanel.h"
#include "rulescreens/detail/AmountPicker.h"
#include "rulescreens/detail/CombinationFrame.h"
#include "rulescreens/detail/DiePicker.h"
#include "rulescreens/detail/ResultView.h"
#include "rulescreens/detail/RulePicker.h"
#include "rulescreens/RuleOverviewAdapter.h"
#include "rulescreens/RuleReplacePopup.h"
#include "rulescreens/detail/Slider.h"
#include "dialogs/TriggerExplanationPopup.h"
#include "rulescreens/detail/SumFrame.h"
#include "rulescreens/detail/TriggerPicker.h"
#include "shell/MessageBar.h"
#include "shell/Popup.h"
#include "shell/UIController.h"
#include "support/AppTestScene.h"
#include "support/RecordFixtures.h"

namespace tumbo {
namespace {

using testing::MakeSumRule;

// Members are initialised in the order they are declared, and each of the references below reaches
// into the scene, so app has to stay first. GoogleTest builds a new fixture for each test, which
// gives each one its own scene and rule book.
struct AddRule : ::testing::Test {
  testing::AppTestScene app;
  WidgetDriver& driver = app.driver;
  RuleController& book = *app.app.rules;
  AddRulePanel& panel = app.scene.Require("AddRule").RequireComponent<AddRulePanel>();
  ResultView& result = panel.GetResultView();

  // Gets to the screen as a user does: hold the secret button for half a second, then tap the add
  // button on the overview. The 0.6 seconds after each step give the screen change time to finish.
  // A failed ASSERT leaves only this helper, and the calling test carries on.
  void Open() {
    ASSERT_TRUE(driver.Hold("SecretButton", 0.5f));
    app.Frames(0.6f);
    ASSERT_TRUE(driver.Tap("AddRuleButton"));
    app.Frames(0.6f);
    ASSERT_TRUE(*driver.IsActive("AddRule"));
  }
  // A tap on a disabled button has to count as delivered too: some tests tap past a limit on
  // purpose and then check that the value stayed there.
  void Tap(std::string_view name, int times = 1) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(driver.Tap(name)) << name;
  }
  // Walks from the present amount to n one tap at a time. Keep n within 1 to 6, since the picker
  // stops at those limits and the loop would never end.
  void SetDice(int n) {
    while (panel.GetAmountPicker().Amount() < n) Tap("AmountPicker/PlusButton");
    while (panel.GetAmountPicker().Amount() > n) Tap("AmountPicker/MinusButton");
  }
  // Only steps forward. The kinds form a ring, so a kind that lies behind is still reached, as
  // when going from SumLess to Combination. The frames after each tap give the page slide time to
  // run.
  void ToKind(Rule kind) {
    while (result.Picker().GetActiveRule() != kind) {
      Tap("RulePicker/NextButton");
      app.Frames(0.3f);
    }
  }
  // One tap moves one zone on and the four zones form a ring, so three taps at most are needed.
  void ToZone(Trigger zone) {
    while (panel.GetTriggerPicker().GetActiveTrigger() != zone) Tap("TriggerPicker");
  }
  // Dereferences the driver's answer without a check, so the named widget must exist and carry a
  // text.
  std::string Text(std::string_view name) { return *driver.TextOf(name); }
  // Builds the object name from the kind, so Rule::SumAvoid leads to "SumAvoidFrame". Use it for
  // the four sum kinds only: the combination page carries a CombinationFrame component instead.
  SumFrame& Frame(Rule kind) {
    return app.scene.Require(std::string(RuleName(kind)) + "Frame").RequireComponent<SumFrame>();
  }
  /// The page in the slider's middle holder.
  std::string PageOnShow() { return result.PageSlider().CurrentFrame()->Object().Name(); }
};

TEST_F(AddRule, StartsWithOneDieOnBottomLeftAndTheResultViewSeesTheFirstCount) {
  Open();
  EXPECT_EQ(Text("AmountPicker/Display"), "1");
  EXPECT_FALSE(*driver.IsInteractable("AmountPicker/MinusButton"));
  EXPECT_EQ(Text("TriggerPicker/Label"), "Bottom Left");
  EXPECT_EQ(Text("TriggerDisplay/Text"),
            "When you roll 1 die and press and hold the invisible button to the LEFT of the ROLL button for half a "
            "second before you roll");
  // The three hidden sum frames are asked as well as the sum page itself. 1 is the lowest total of
  // one die.
  for (Rule kind : {Rule::Sum, Rule::SumAvoid, Rule::SumGreater, Rule::SumLess}) EXPECT_EQ(Frame(kind).getResult(), 1);
  auto& combination = app.scene.Require("CombinationFrame").RequireComponent<CombinationFrame>();
  // The row starts with a single die showing 4. With one die to roll, that row is already full, so
  // no further face can be added.
  EXPECT_EQ(combination.getResult(), std::vector<int>{4});
  EXPECT_FALSE(*driver.IsInteractable("CombinationFrame/DicePicker/PlusButton"));
  EXPECT_EQ(PageOnShow(), "CombinationFrame");
  EXPECT_EQ(Text("RulePicker/Display"), "Combination");
}

TEST_F(AddRule, AmountPickerLogsEachTapAndStopsAtTheLimits) {
  // Created before the taps so that their log lines are caught.
  LogCapture log;
  Open();
  SetDice(6);
  EXPECT_FALSE(*driver.IsInteractable("AmountPicker/PlusButton"));
  EXPECT_TRUE(log.HasSubstring("plusbutton clicked"));
  // The first 21 characters end with the space after "dice". That pins both the number and the
  // plural, against "1 die" for a single one.
  EXPECT_EQ(Text("TriggerDisplay/Text").substr(0, 21), "When you roll 6 dice ");
  SetDice(1);
  EXPECT_TRUE(log.HasSubstring("minusbutton clicked"));
  EXPECT_FALSE(*driver.IsInteractable("AmountPicker/MinusButton"));
  EXPECT_TRUE(*driver.IsInteractable("AmountPicker/PlusButton"));
}

TEST_F(AddRule, SumBoundsFollowTheDiceCountAndEachFrameKeepsItsOwnTotal) {
  Open();
  ToKind(Rule::Sum);
  EXPECT_EQ(Text("SumFrame/SumPicker/Display"), "1");
  EXPECT_FALSE(*driver.IsInteractable("SumFrame/SumPicker/MinusButton"));
  // Five of the seven taps count, taking the total from 1 to 6. The last two meet a disabled
  // button and must change nothing.
  Tap("SumFrame/SumPicker/PlusButton", 7);
  EXPECT_EQ(Text("SumFrame/SumPicker/Display"), "6");  // one die: 1 to 6
  EXPECT_FALSE(*driver.IsInteractable("SumFrame/SumPicker/PlusButton"));
  SetDice(6);
  // Six dice give 6 to 36, so the 6 that was the highest total a moment ago is now the lowest, and
  // the minus button goes off.
  EXPECT_EQ(Text("SumFrame/SumPicker/Display"), "6");
  EXPECT_FALSE(*driver.IsInteractable("SumFrame/SumPicker/MinusButton"));
  Tap("SumFrame/SumPicker/PlusButton", 24);
  // 6 plus 24 taps is 30, still inside 6 to 36.
  EXPECT_EQ(Frame(Rule::Sum).getResult(), 30);
  SetDice(2);
  // Two dice reach 12 at most, so the 30 is pulled down to 12.
  EXPECT_EQ(Frame(Rule::Sum).getResult(), 12);
  SetDice(6);
  // 12 fits the range of six dice and stays. The earlier 30 is not remembered once it has been
  // cut.
  EXPECT_EQ(Frame(Rule::Sum).getResult(), 12);
  // The other sum frames were pulled up to the new bounds but kept their own totals.
  EXPECT_EQ(Frame(Rule::SumLess).getResult(), 6);
  ToKind(Rule::SumAvoid);
  EXPECT_EQ(Text("SumAvoidFrame/RuleDisplay/Text"),
            "The result of the dice will have any random total sum except for this number");
}

TEST_F(AddRule, CombinationRowFollowsTheDiceCountAndHiddenFacesStay) {
  Open();
  SetDice(3);
  // The row holds one face and may hold three, so two taps fill it and the third has no effect.
  Tap("CombinationFrame/DicePicker/PlusButton", 3);
  auto& combination = app.scene.Require("CombinationFrame").RequireComponent<CombinationFrame>();
  EXPECT_EQ(combination.getResult(), (std::vector<int>{4, 4, 4}));
  EXPECT_FALSE(*driver.IsInteractable("CombinationFrame/DicePicker/PlusButton"));
  Tap("DiePicker2/PlusButton", 2);
  // Three taps bring the face from 4 to 1 and the other two have no effect. The third face went
  // from 4 to 6, so the row reads 1, 4, 6 with both arrows at their limits.
  Tap("DiePicker0/MinusButton", 5);
  EXPECT_EQ(combination.getResult(), (std::vector<int>{1, 4, 6}));
  EXPECT_FALSE(*driver.IsInteractable("DiePicker0/MinusButton"));
  EXPECT_FALSE(*driver.IsInteractable("DiePicker2/PlusButton"));
  // Gives the tint of the arrows time to settle before the colours are compared.
  app.Frames(0.2f);
  for (const char* arrow : {"DiePicker0/MinusButton", "DiePicker2/PlusButton"}) {
    // The whole arrow looks disabled, its glyph included, and an enabled one does not.
    auto& button = (*driver.Find(arrow))->RequireComponent<Button>();
    // Compares with the button's own disabled colour, so a change of the palette does not break
    // the test.
    EXPECT_EQ((*driver.Find(std::string(arrow) + "/Icon"))->RequireComponent<Icon>().Tint(), button.colors.disabledColor)
        << arrow;
  }
  EXPECT_EQ((*driver.Find("DiePicker0/PlusButton/Icon"))->RequireComponent<Icon>().Tint(), glm::vec4(1.0f));
  // The third face no longer fits. Its picker is hidden and the result leaves it out, but its
  // value stays in the picker.
  SetDice(2);
  EXPECT_EQ(combination.getResult(), (std::vector<int>{1, 4}));
  EXPECT_FALSE(*driver.IsActive("DiePicker2"));
  SetDice(3);
  // A higher dice count does not bring the face back by itself. It takes a tap on plus, and the
  // face then shows the 6 it had before.
  Tap("CombinationFrame/DicePicker/PlusButton");
  EXPECT_EQ(combination.getResult(), (std::vector<int>{1, 4, 6}));
}

TEST_F(AddRule, KindPickerAndPagerStayInStepAlsoWhenTappedDuringASlide) {
  Open();
  Tap("RulePicker/PreviousButton");
  // The picker starts on Combination, the first kind, so stepping back wraps round to the last
  // one.
  EXPECT_EQ(Text("RulePicker/Display"), "Less than sum");
  app.Frames(0.4f);
  EXPECT_EQ(PageOnShow(), "SumLessFrame");
  // Taps faster than the slide: each lands at once, and the page always ends on the kind named.
  for (int i = 0; i < 3; ++i) Tap("RulePicker/NextButton");
  // Three steps from SumLess lead over Combination and Sum to SumAvoid. No frame runs between the
  // taps, so the label has to change with the tap and not with the slide.
  EXPECT_EQ(Text("RulePicker/Display"), "Not sum");
  app.Frames(0.4f);
  EXPECT_EQ(PageOnShow(), "SumAvoidFrame");
  EXPECT_FALSE(result.PageSlider().IsSliding());
  // Counts the active pages once the slide is over. A page left active after being passed over
  // would make this more than 1.
  int shown = 0;
  for (const char* page : {"CombinationFrame", "SumFrame", "SumAvoidFrame", "SumGreaterFrame", "SumLessFrame"})
    shown += app.scene.Require(page).ActiveInHierarchy() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  // Leaving and coming back keeps the kind.
  Tap("AddRule/ExitButton");
  app.Frames(0.6f);
  Tap("AddRuleButton");
  app.Frames(0.6f);
  // The way back through the overview opens the same page, because the screen does not reset its
  // choice.
  EXPECT_EQ(PageOnShow(), "SumAvoidFrame");
}

TEST_F(AddRule, GetRuleBuildsAFreshRecordOfThePageOnShow) {
  Open();
  SetDice(3);
  ToZone(Trigger::RightTop);
  ToKind(Rule::SumLess);
  // Three dice raise the lowest total from 1 to 3, and six taps then give the 9 expected below.
  Tap("SumLessFrame/SumPicker/PlusButton", 6);
  RulePtr a = panel.GetRule(), b = panel.GetRule();
  // Two calls must return two separate records with equal contents, so that a rule already handed
  // out is not shared with the next one.
  EXPECT_NE(a, b);
  EXPECT_TRUE(SameContents(*a, *b));
  // Must hold before AsSumRule is dereferenced further down.
  ASSERT_EQ(a->Class(), RuleClass::SumLessRule);
  EXPECT_EQ(a->rule, Rule::SumLess);
  EXPECT_EQ(a->numberOfDice, 3);
  EXPECT_EQ(a->trigger, Trigger::RightTop);
  EXPECT_EQ(AsSumRule(*a)->sum, 9);
  EXPECT_EQ(Text("TriggerDisplay/Text"),
            "When you roll 3 dice and press and hold the RIGHT side of the rolling area for half a second before "
            "you roll");
  ToKind(Rule::Combination);
  Tap("CombinationFrame/DicePicker/PlusButton");
  Tap("DiePicker0/MinusButton", 2);
  Tap("DiePicker1/PlusButton", 2);
  RulePtr c = panel.GetRule();
  ASSERT_EQ(c->Class(), RuleClass::CombinationRule);
  // One tap on plus gives two faces for three dice, which is allowed. They start at 4 and move two
  // down and two up, to 2 and 6.
  EXPECT_EQ(AsCombinationRule(*c)->combination, (std::vector<std::int32_t>{2, 6}));
}

TEST_F(AddRule, TriggerPickerCyclesThroughTheFourZones) {
  Open();
  // The picker starts on Bottom Left, so the fourth tap closes the ring.
  const char* names[] = {"Bottom Right", "Top Left", "Top Right", "Bottom Left"};
  for (const char* name : names) {
    Tap("TriggerPicker");
    EXPECT_EQ(Text("TriggerPicker/Label"), name);
  }
}

TEST_F(AddRule, SavingAppendsTheRuleAndReturnsToTheOverview) {
  // Has the same dice count as the rule saved below but another zone, so no question about
  // replacing comes up.
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 4, 2, Trigger::LeftBottom)));
  Open();
  SetDice(2);
  ToZone(Trigger::RightTop);
  ToKind(Rule::Sum);
  // Two dice lift the total from 1 to 2, and five taps make it 7.
  Tap("SumFrame/SumPicker/PlusButton", 5);
  // Drops the events from opening the screens, so the list compared below holds only what the save
  // causes.
  app.env.analytics->Clear();
  Tap("SaveButton");
  app.Frames(0.6f);
  EXPECT_TRUE(*driver.IsActive("RuleOverview"));
  EXPECT_FALSE(*driver.IsActive("AddRule"));
  ASSERT_EQ(book.GetRules().size(), 2u);
  const BaseRule& added = *book.GetRules().back();
  EXPECT_EQ(added.trigger, Trigger::RightTop);
  EXPECT_EQ(AsSumRule(added)->sum, 7);
  // Order matters here: the rule is reported before the overview reports that it opened.
  EXPECT_EQ(app.env.analytics->Names(), (std::vector<std::string>{"rule_created", "ui_screen_opened"}));
  EXPECT_EQ(Text("RuleDisplay1/Title"), "2 dice - Top Right");  // the last card
  // Inputs stay for the next rule.
  Tap("AddRuleButton");
  app.Frames(0.6f);
  EXPECT_EQ(Text("AmountPicker/Display"), "2");
  EXPECT_EQ(Text("SumFrame/SumPicker/Display"), "7");
}

TEST_F(AddRule, OnlyTheSameZoneAndDiceCountConflict) {
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 4, 2, Trigger::LeftBottom)));
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 4, 3, Trigger::RightBottom)));
  Open();
  // Each stored rule shares just one half of the pair: the first has the zone but two dice, the
  // second has three dice but another zone. Neither may hold up the save.
  SetDice(3);  // LeftBottom with 3 dice
  Tap("SaveButton");
  app.Frames(0.6f);
  EXPECT_FALSE(*driver.IsActive("RuleReplacePopup"));
  EXPECT_EQ(book.GetRules().size(), 3u);
}

// One way to answer the replace popup: what is tapped, whether the new rule must win, and the
// closing event that must be sent. The button "overlay" is no widget name but stands for a tap
// beside the dialog.
struct ReplaceCase {
  const char* button;
  bool replaced;
  const char* event;
};

// Takes over the helpers of AddRule and adds the parameter, so the same flow runs once for each
// answer.
class AddRuleReplace : public AddRule, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(AddRuleReplace, SecondRuleForAPairAsksFirst) {
  const ReplaceCase& c = GetParam();
  // Stored first on purpose. Were it last, a replacement in its place could not be told from one
  // added at the end.
  RulePtr first = MakeSumRule(RuleClass::SumRule, Rule::Sum, 4, 2, Trigger::LeftTop);
  // Same zone but one die, so it must survive whichever answer is given.
  RulePtr other = MakeSumRule(RuleClass::SumRule, Rule::Sum, 5, 1, Trigger::LeftTop);
  ASSERT_TRUE(book.AddRule(first));
  ASSERT_TRUE(book.AddRule(other));
  Open();
  SetDice(2);
  ToZone(Trigger::LeftTop);
  ToKind(Rule::SumGreater);
  app.env.analytics->Clear();
  Tap("SaveButton");
  app.Frames(0.8f);
  ASSERT_TRUE(*driver.IsActive("RuleReplacePopup/Dialog/Content"));
  EXPECT_EQ(Text("Content/RuleDisplay/Title"), "2 dice - Top Left");
  // The card shows the stored rule with its sum of 4, not the new one that would take its place.
  EXPECT_EQ(Text("Content/RuleDisplay/SumDisplay"), "sum = 4");
  EXPECT_FALSE(*driver.IsActive("Content/RuleDisplay/DeleteButton"));
  if (std::string(c.button) == "overlay") {
    // A point near the corner of the canvas, away from the dialog, so the tap lands on the
    // overlay.
    driver.TapAt(driver.CanvasToPixel({20, 20}));
  } else {
    Tap(c.button);
  }
  app.Frames(0.8f);
  EXPECT_FALSE(*driver.IsActive("RuleReplacePopup"));
  auto names = app.env.analytics->Names();
  EXPECT_EQ(names.front(), "rule_replace_popup_opened");
  // Searched for anywhere in the list, because replacing sends further events around the closing
  // one.
  EXPECT_NE(std::find(names.begin(), names.end(), c.event), names.end()) << c.event;
  std::vector<RulePtr> rules = book.GetRules();
  ASSERT_EQ(rules.size(), 2u);
  if (c.replaced) {
    // Compares pointers, so the untouched rule must be the very same record.
    EXPECT_EQ(rules[0], other);
    EXPECT_EQ(rules[1]->Class(), RuleClass::SumGreaterRule);  // the new rule goes to the end
    EXPECT_TRUE(*driver.IsActive("RuleOverview"));
    EXPECT_NE(std::find(names.begin(), names.end(), "rule_replaced"), names.end());
  } else {
    EXPECT_EQ(rules, (std::vector<RulePtr>{first, other}));
    EXPECT_TRUE(*driver.IsActive("AddRule"));
    // Backing out keeps the chosen dice count, so the user can change the rule and save again.
    EXPECT_EQ(panel.GetAmountPicker().Amount(), 2);
  }
}

// Opened before it is handed a rule (as a test or a script may), the popup still offers no delete.
TEST_F(AddRule, TheReplacePopupNeverOffersADelete) {
  // Fetched through the base type Popup, whose plain Open hands over no rule.
  auto& popup = app.scene.Require("RuleReplacePopup").RequireComponent<Popup>();
  popup.Initialize();
  popup.Open();
  app.Frames(0.8f);
  ASSERT_TRUE(*driver.IsActive("RuleReplacePopup/Dialog/Content"));
  EXPECT_FALSE(*driver.IsActive("Content/RuleDisplay/DeleteButton"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, AddRuleReplace,
                         ::testing::Values(ReplaceCase{"ReplaceButton", true, "rule_replace_popup_closed_replace"},
                                           ReplaceCase{"CancelButton", false, "rule_replace_popup_closed_cancel"},
                                           ReplaceCase{"overlay", false, "rule_replace_popup_closed_overlay"}),
                         [](const auto& info) {
                           // The returned text becomes the last part of the test name, where
                           // GoogleTest accepts only unique names without special characters. The
                           // overlay case gets a capital letter to match the others.
                           std::string name = info.param.button;
                           return name == "overlay" ? std::string("Overlay") : name;
                         });

// While rules are switched off the rule book answers no look-up, yet saving still asks before a
// second rule for one pair would be stored (it would never be used).
TEST_F(AddRule, ConflictIsFoundWhileRulesAreSwitchedOff) {
  // One die on Bottom Left is what the screen starts with, so the save below collides without any
  // input.
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 1, 1, Trigger::LeftBottom)));
  book.SetRulesDisabled(true);
  Open();
  Tap("SaveButton");
  app.Frames(0.8f);
  EXPECT_TRUE(*driver.IsActive("RuleReplacePopup/Dialog/Content"));
  Tap("ReplaceButton");
  app.Frames(0.8f);
  ASSERT_EQ(book.GetRules().size(), 1u);
  // The screen starts on the combination page. The class therefore shows that the new rule is
  // stored and the old sum rule is gone.
  EXPECT_EQ(book.GetRules()[0]->Class(), RuleClass::CombinationRule);
}

TEST_F(AddRule, FailedSaveKeepsTheScreenAndLogs) {
  Open();
  // The path must match the temporary name the save writes to: the data file's name, ".tmp-" and
  // the process id. A directory standing there makes the write fail.
  std::filesystem::path blocker = app.env.DataPath() / "rule.data";
  blocker += ".tmp-" + std::to_string(::getpid());
  std::filesystem::create_directory(blocker);
  LogCapture log;
  app.env.analytics->Clear();
  Tap("SaveButton");
  app.Frames(0.6f);
  EXPECT_TRUE(*driver.IsActive("AddRule"));
  EXPECT_FALSE(*driver.IsActive("RuleOverview"));
  EXPECT_TRUE(log.HasSubstring("Cannot save the rules"));
  auto& bar = app.scene.RequireComponent<MessageBar>(MessageBar::kObjectName);
  EXPECT_TRUE(bar.IsShowing()) << "the user is told, not only the log";
  EXPECT_EQ(bar.Message(), RuleController::kNotSavedMessage);
  // A failed save is not reported as a created rule, and no overview opens.
  EXPECT_TRUE(app.env.analytics->Names().empty());
  EXPECT_EQ(book.GetRules().size(), 1u);  // kept in memory
  // Clears the way again before the second attempt.
  std::filesystem::remove(blocker);
  // A second tap finds the rule just added and offers to replace it.
  Tap("SaveButton");
  app.Frames(0.8f);
  EXPECT_TRUE(*driver.IsActive("RuleReplacePopup/Dialog/Content"));
}

TEST_F(AddRule, HelpButtonExplainsTheZonesAndATapOutsideClosesIt) {
  Open();
  app.env.analytics->Clear();
  Tap("TriggerHelpButton");
  app.Frames(0.8f);
  ASSERT_TRUE(*driver.IsActive("TriggerExplanationPopup/Dialog/Content"));
  std::string text = Text("TriggerExplanationPopup/Dialog/Content/Message");
  for (const char* part : {"four", "half a second", "ROLL button", "Nothing on the screen changes"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  driver.TapAt(driver.CanvasToPixel({20, 20}));
  app.Frames(0.8f);
  EXPECT_FALSE(*driver.IsActive("TriggerExplanationPopup"));
  // The full list is compared: one opening and one closing event that names the overlay, with
  // nothing between them.
  EXPECT_EQ(app.env.analytics->Names(),
            (std::vector<std::string>{"trigger_explanation_popup_opened", "trigger_explanation_popup_closed_overlay"}));
}

TEST_F(AddRule, EscapeLeavesOnlyWhenNoPopupIsOpen) {
  Open();
  Tap("TriggerHelpButton");
  app.Frames(0.8f);
  // Calls the handler directly. With the popup open it must neither leave the screen nor remove
  // the popup, since the OK button is tapped right after.
  panel.GoBack();
  app.Frames(0.6f);
  EXPECT_TRUE(*driver.IsActive("AddRule"));
  Tap("OkButton");
  app.Frames(0.8f);
  panel.GoBack();
  app.Frames(0.6f);
  EXPECT_TRUE(*driver.IsActive("RuleOverview"));
  EXPECT_FALSE(*driver.IsActive("AddRule"));
}

TEST_F(AddRule, ExplanationFromTheTutorialNeedsItsOkButton) {
  Open();
  auto& popup = app.scene.Require("TriggerExplanationPopup").RequireComponent<TriggerExplanationPopup>();
  // With true the popup cannot be dismissed by a tap beside it, so the same corner tap that closes
  // the help popup elsewhere has no effect here.
  popup.Open(true);
  app.Frames(0.8f);
  driver.TapAt(driver.CanvasToPixel({20, 20}));
  app.Frames(0.8f);
  EXPECT_TRUE(*driver.IsActive("TriggerExplanationPopup/Dialog/Content"));
  Tap("OkButton");
  app.Frames(0.8f);
  EXPECT_FALSE(*driver.IsActive("TriggerExplanationPopup"));
}

}  // namespace
}  // namespace tumbo
