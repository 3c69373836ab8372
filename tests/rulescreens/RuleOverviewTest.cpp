// The rule overview on the real app scene: the list rebuilt from the rule book on every opening,
// its geometry, the wording of the cards, deleting, and the rules switch.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "records/Repository.h"
#include "rules/RuleController.h"
#include "rulescreens/detail/DiceDisplay.h"
#include "rulescreens/detail/DieImage.h"
#include "rulescreens/detail/RuleDisplay.h"
#include "rulescreens/RuleOverviewAdapter.h"
#include "rulescreens/RuleOverviewPanel.h"
#include "shell/UIController.h"
#include "support/AppTestScene.h"
#include "support/RecordFixtures.h"

namespace tumbo {
namespace {

using testing::MakeCombinationRule;
using testing::MakeSumRule;

// Members are initialised from top to bottom, and the later references come from app and panel, so
// keep this order. The adapter belongs to the panel and holds the cards that the helpers below
// read.
struct RuleOverview : ::testing::Test {
  testing::AppTestScene app;
  WidgetDriver& driver = app.driver;
  RuleController& book = *app.app.rules;
  RuleOverviewPanel& panel = app.scene.Require("RuleOverview").RequireComponent<RuleOverviewPanel>();
  RuleOverviewAdapter& adapter = panel.Adapter();

  // Holds the secret button for the half second it needs and waits for the overview to appear. It
  // has to start from the screen that shows this button, so tests that open twice leave through
  // the exit button first.
  void Open() {
    ASSERT_TRUE(driver.Hold("SecretButton", 0.5f));
    app.Frames(0.6f);
  }
  // Looks below RuleList, because the popups in the scene have an object called Content as well.
  RectTransform& Content() { return app.scene.Require("RuleList").FindDescendant("Content")->RequireComponent<RectTransform>(); }
  float ViewportHeight() { return app.scene.Require("RuleList").RequireComponent<RectTransform>().Size().y; }
  // The at() call throws for a missing card instead of reading past the end of the list.
  RuleDisplay& Card(std::size_t i) { return adapter.RuleDisplays().at(i)->RequireComponent<RuleDisplay>(); }
  std::string CardText(std::size_t i, const char* part) {
    return adapter.RuleDisplays().at(i)->FindDescendant(part)->RequireComponent<Text>().text;
  }
  // Reads the mark's own switch, so the answer does not depend on whether the card or the screen
  // is showing.
  bool AvoidedMarkShown(std::size_t i) { return adapter.RuleDisplays().at(i)->FindDescendant("AvoidedMark")->ActiveSelf(); }
  // A DiceDisplay keeps its images and switches off those it does not need. Only active ones
  // count, otherwise faces of an earlier rule would be read too.
  std::vector<int> CardFaces(std::size_t i) {
    std::vector<int> faces;
    for (DieImage* image : adapter.RuleDisplays().at(i)->FindDescendant("DiceDisplay")->RequireComponent<DiceDisplay>().Images())
      if (image->Object().ActiveSelf()) faces.push_back(image->Value());
    return faces;
  }
};

TEST_F(RuleOverview, EmptyListFillsTheViewportAndPointsToTheAddButton) {
  Open();
  EXPECT_TRUE(adapter.RuleDisplays().empty());
  // With no cards the content is as tall as the viewport instead of shrinking to nothing.
  EXPECT_FLOAT_EQ(Content().Size().y, ViewportHeight());
  EXPECT_TRUE(*driver.IsActive("EmptyNote"));
  EXPECT_NE(driver.TextOf("EmptyNote/Text")->find("Add rule"), std::string::npos);
  EXPECT_TRUE(*driver.IsActive("AddRuleButton"));
}

TEST_F(RuleOverview, ListIsRebuiltOnEveryOpeningInRuleBookOrder) {
  // Opened while the book is still empty, and the rules are added behind the open list. The cards
  // can then only be right if the second opening builds the list anew.
  Open();
  // Gives sums 6 to 10 with 2, 3, 4, 5 and again 2 dice. The fifth rule has the same zone and dice
  // count as the first, and AddRule takes it all the same, so the list must show both.
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 6 + i, 2 + i % 4, kAllTriggers[i % 4])));
  ASSERT_TRUE(driver.Tap("RuleOverview/ExitButton"));
  app.Frames(0.6f);
  Open();
  ASSERT_EQ(adapter.RuleDisplays().size(), 5u);
  EXPECT_FALSE(*driver.IsActive("EmptyNote"));
  const float h = ViewportHeight(), H = 5 * RuleDisplay::kHeight;
  ASSERT_LT(h, H) << "the case needs a list taller than the viewport";
  EXPECT_FLOAT_EQ(Content().Size().y, H);
  // The content is placed by its centre, so moving it down by half the surplus height brings the
  // two top edges together. With a content of 1100 and a viewport of 700, the centre goes to -200
  // and the top to -200 + 550 = 350, which is half of 700.
  EXPECT_FLOAT_EQ(Content().anchoredPosition.y, -(H - h) * 0.5f);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Card(i).Rule(), book.GetRules()[i]) << i;
    // Cards are placed by their centres too: the first at -110, the second at -330, and so on in
    // steps of 220.
    EXPECT_FLOAT_EQ(adapter.RuleDisplays()[i]->RequireComponent<RectTransform>().anchoredPosition.y,
                    -(static_cast<float>(i) + 0.5f) * 220.0f);
  }
  // The top of the list sits at the top of the viewport.
  const UiRect viewport = app.scene.Require("RuleList").RequireComponent<RectTransform>().CanvasBounds();
  // Checks the same alignment through the final canvas bounds, which also take in the parents.
  // Half a unit is allowed for rounding.
  EXPECT_NEAR(Content().CanvasBounds().Max().y, viewport.Max().y, 0.5f);
}

TEST_F(RuleOverview, CardsWordEachClassOfRule) {
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumAvoidRule, Rule::SumAvoid, 11, 3, Trigger::RightBottom)));
  ASSERT_TRUE(book.AddRule(MakeCombinationRule(RuleClass::CombinationRule, {1, 6}, 2, Trigger::LeftTop)));
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumGreaterRule, Rule::SumGreater, 7, 2, Trigger::RightTop)));
  ASSERT_TRUE(book.AddRule(MakeCombinationRule(RuleClass::CombinationAvoidRule, {2, 2}, 4, Trigger::LeftBottom)));
  Open();
  // What one card must show. Sum rules have a target and no faces, combinations have faces and an
  // empty target, so each row also proves that the other half stays blank.
  struct Expect {
    const char* title;
    const char* target;
    std::vector<int> faces;
  } expected[] = {{"3 dice - Bottom Right", "sum ≠ 11", {}},
                  {"2 dice - Top Left", "", {1, 6}},
                  {"2 dice - Top Right", "sum ≥ 7", {}},
                  {"4 dice - Bottom Left", "", {2, 2}}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(CardText(i, "Title"), expected[i].title);
    EXPECT_EQ(CardText(i, "SumDisplay"), expected[i].target);
    EXPECT_EQ(CardFaces(i), expected[i].faces);
    // Only the last rule is an avoided combination. The avoided sum in the first card carries its
    // sign within the text and needs no mark.
    EXPECT_EQ(AvoidedMarkShown(i), i == 3) << "only the avoided combination's faces are marked";
  }
  // The sign an avoided sum shows stands just left of the two faces, level with them.
  SceneObject& avoided = *adapter.RuleDisplays()[3];
  SceneObject& mark = *avoided.FindDescendant("AvoidedMark");
  EXPECT_EQ(mark.RequireComponent<Text>().text, "\u2260");
  const UiRect sign = mark.RequireComponent<RectTransform>().CanvasBounds();
  auto& faces = avoided.FindDescendant("DiceDisplay")->RequireComponent<DiceDisplay>();
  const UiRect first = faces.Images().front()->Object().RequireComponent<RectTransform>().CanvasBounds();
  EXPECT_LE(sign.x + sign.width, first.x) << "clear of the faces";
  // Together with the line above, this allows a gap of less than 20 units between the sign and the
  // first face, without overlap.
  EXPECT_GT(sign.x + sign.width, first.x - 20.0f) << "next to them";
  // Compares the middles of both rectangles, because the sign and the face need not be equally
  // tall.
  EXPECT_NEAR(sign.y + sign.height * 0.5f, first.y + first.height * 0.5f, 2.0f);
  // The two faces are centred in the row and touch.
  auto& dice = adapter.RuleDisplays()[1]->FindDescendant("DiceDisplay")->RequireComponent<DiceDisplay>();
  // Faces are as wide as the row is high. Two of them centred at -s/2 and s/2 meet exactly in the
  // middle of the row.
  const float s = dice.Object().RequireComponent<RectTransform>().Size().y;
  EXPECT_FLOAT_EQ(dice.Images()[0]->Object().RequireComponent<RectTransform>().anchoredPosition.x, -s * 0.5f);
  EXPECT_FLOAT_EQ(dice.Images()[1]->Object().RequireComponent<RectTransform>().anchoredPosition.x, s * 0.5f);
}

// A card reused (the replace popup's card) shows only what its current rule shows: no faces,
// target or avoided sign left over from the rule before.
TEST_F(RuleOverview, ReusedCardClearsWhatTheLastRuleShowed) {
  ASSERT_TRUE(book.AddRule(MakeCombinationRule(RuleClass::CombinationRule, {3, 5}, 2, Trigger::LeftTop)));
  Open();
  RuleDisplay& card = Card(0);
  // Goes from a combination to a sum on the same card, so both faces have to disappear and the
  // target has to appear.
  card.SetRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 9, 2, Trigger::LeftTop), true);
  EXPECT_EQ(CardText(0, "SumDisplay"), "sum = 9");
  card.SetRule(MakeCombinationRule(RuleClass::CombinationRule, {3, 5}, 2, Trigger::LeftTop), true);
  // From two faces to one: the second image must be switched off and the first must change its
  // value to 4.
  card.SetRule(MakeCombinationRule(RuleClass::CombinationAvoidRule, {4}, 1, Trigger::RightTop), true);
  EXPECT_EQ(CardText(0, "Title"), "1 die - Top Right");
  EXPECT_EQ(CardText(0, "SumDisplay"), "");
  EXPECT_EQ(CardFaces(0), std::vector<int>{4}) << "its own face, not the two before";
  EXPECT_TRUE(AvoidedMarkShown(0));
  // Back to a sum after an avoided combination, which is the one change that has to clear both the
  // sign and a face.
  card.SetRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 9, 2, Trigger::LeftTop), true);
  EXPECT_FALSE(AvoidedMarkShown(0));
  EXPECT_TRUE(CardFaces(0).empty());
}

TEST_F(RuleOverview, DeleteRemovesTheRuleFromFileAndListAndKeepsTheOrder) {
  RulePtr a = MakeSumRule(RuleClass::SumRule, Rule::Sum, 7, 2, Trigger::LeftTop);
  // The middle one is deleted below, so the test sees both a card that keeps its place and one
  // that moves up.
  RulePtr b = MakeSumRule(RuleClass::SumLessRule, Rule::SumLess, 5, 2, Trigger::RightTop);
  RulePtr c = MakeCombinationRule(RuleClass::CombinationRule, {6}, 1, Trigger::LeftBottom);
  for (const RulePtr& r : {a, b, c}) ASSERT_TRUE(book.AddRule(r));
  Open();
  app.env.analytics->Clear();
  ASSERT_TRUE(driver.Tap("RuleDisplay1/DeleteButton"));
  EXPECT_EQ(book.GetRules(), (std::vector<RulePtr>{a, c}));
  EXPECT_EQ(app.env.analytics->Names(), std::vector<std::string>{"rule_removed"});
  // The list is read only after a frame has run, which gives the adapter time to bring the cards
  // in line with the book.
  app.Frame();
  ASSERT_EQ(adapter.RuleDisplays().size(), 2u);
  EXPECT_EQ(Card(0).Rule(), a);
  EXPECT_EQ(Card(1).Rule(), c);
  // The name RuleDisplay1 belonged to the deleted rule's card and now leads to the third rule:
  // cards are named by their present position.
  EXPECT_EQ(*driver.TextOf("RuleDisplay1/Title"), "1 die - Bottom Left");
  // The file holds what the list shows.
  auto stored = RuleRepository().LoadAll();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->items.size(), 2u);
  EXPECT_TRUE(SameContents(*stored->items[1], *c));
}

TEST_F(RuleOverview, FailedDeleteKeepsTheListAndSendsNothing) {
  RulePtr a = MakeSumRule(RuleClass::SumRule, Rule::Sum, 7, 2, Trigger::LeftTop);
  // Has to come before the blocker is put in place, as adding a rule saves the file too.
  ASSERT_TRUE(book.AddRule(a));
  Open();
  // The temporary name the save writes to, made of the data file's name, ".tmp-" and the process
  // id. A directory there makes the write fail.
  std::filesystem::path blocker = app.env.DataPath() / "rule.data";
  blocker += ".tmp-" + std::to_string(::getpid());
  std::filesystem::create_directory(blocker);
  app.env.analytics->Clear();
  ASSERT_TRUE(driver.Tap("RuleDisplay0/DeleteButton"));
  EXPECT_TRUE(book.GetRules().empty());  // the rule book keeps the change in memory
  EXPECT_TRUE(app.env.analytics->Names().empty());
  // The card stays although the book is already empty, because the list follows only a delete that
  // was saved.
  EXPECT_EQ(adapter.RuleDisplays().size(), 1u);
  std::filesystem::remove(blocker);
}

TEST_F(RuleOverview, NoDeleteButtonsWhileDeletingIsNotAllowed) {
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 7, 2, Trigger::LeftTop)));
  Open();
  EXPECT_TRUE(*driver.IsActive("RuleDisplay0/DeleteButton"));
  // The setting reaches cards that are already on show, without reopening the screen. A frame runs
  // after each change before the button is checked.
  adapter.SetAllowDelete(false);
  app.Frame();
  EXPECT_FALSE(*driver.IsActive("RuleDisplay0/DeleteButton"));
  adapter.SetAllowDelete(true);
  app.Frame();
  EXPECT_TRUE(*driver.IsActive("RuleDisplay0/DeleteButton"));
}

TEST_F(RuleOverview, RulesSwitchTurnsEveryRuleOffAndOnAndTheRollingScreenShowsIt) {
  ASSERT_TRUE(book.AddRule(MakeSumRule(RuleClass::SumRule, Rule::Sum, 7, 2, Trigger::LeftTop)));
  Open();
  EXPECT_EQ(*driver.TextOf("RulesSwitch/Label"), "Rules on");
  app.env.analytics->Clear();
  ASSERT_TRUE(driver.Tap("RulesSwitch"));
  EXPECT_TRUE(book.RulesDisabled());
  // The rule is still stored, but the look-up answers null while the switch is off, so a roll
  // finds no rule to follow.
  EXPECT_EQ(book.GetRule(Trigger::LeftTop, 2), nullptr);
  EXPECT_EQ(*driver.TextOf("RulesSwitch/Label"), "Rules off");
  // Exactly one event, checked before the first entry is read.
  ASSERT_EQ(app.env.analytics->Events().size(), 1u);
  EXPECT_EQ(app.env.analytics->Events()[0].name, "rules_disabled");
  ASSERT_TRUE(driver.Tap("RuleOverview/ExitButton"));
  app.Frames(0.6f);
  EXPECT_TRUE(*driver.IsActive("RulesDisabledIndicator"));
  // The switch sits on the overview, so turning the rules on again needs another opening.
  Open();
  ASSERT_TRUE(driver.Tap("RulesSwitch"));
  EXPECT_FALSE(book.RulesDisabled());
  // The same look-up finds the rule again, which shows that switching off did not remove it.
  EXPECT_NE(book.GetRule(Trigger::LeftTop, 2), nullptr);
  ASSERT_TRUE(driver.Tap("RuleOverview/ExitButton"));
  app.Frames(0.6f);
  EXPECT_FALSE(*driver.IsActive("RulesDisabledIndicator"));
}

}  // namespace
}  // namespace tumbo
