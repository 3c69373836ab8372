/*
 * Tests the rule book as part of a scene, with preferences in memory and a client that records
 * analytics events. A change made through RuleController is checked in up to three places: the
 * list in memory, the rule file and the events sent. Start builds a new scene that reads the rule
 * file, so calling it twice in one test imitates a restart. The file, the preferences and the
 * recorded events outlive a scene, so tests clear whichever of them would disturb the next step.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/log/Log.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/storage/Files.h"
#include "records/RecordStream.h"
#include "rules/RuleBook.h"
#include "rules/RuleController.h"
#include "rules/TriggerController.h"
#include "services/Stats.h"
#include "services/AnalyticsController.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

// The cast is unchecked and relies on MakeRule returning a BaseSumRule for this class. Lookups go
// by trigger and dice count, so the sum serves only to tell records apart.
RulePtr SumFor(Trigger trigger, int dice, int sum = 7) {
  RulePtr r = MakeRule(RuleClass::SumRule);
  r->rule = Rule::Sum;
  r->trigger = trigger;
  r->numberOfDice = dice;
  static_cast<BaseSumRule&>(*r).sum = sum;
  return r;
}

class RuleBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataDir::Set(_dir.Path());
    Prefs::Install(MakeMemoryPrefs());
    // Stats keeps its caches outside the fixture, so they are reset for each test along with the
    // new preferences.
    Stats::ResetCaches();
    auto client = std::make_unique<RecordingAnalyticsClient>();
    // The pointer is taken before the client moves into Analytics, which then owns it. It must not
    // be used once TearDown has installed nullptr.
    _events = client.get();
    Analytics::Install(std::move(client));
  }
  void TearDown() override {
    Analytics::Install(nullptr);
    DataDir::Set({});
  }

  /// A fresh scene with the rule book built the way the app builds it (a restart).
  RuleController& Start() {
    // The assignment destroys the previous scene, so a RuleController reference from an earlier
    // call dangles from here on.
    _scene = std::make_unique<Scene>();
    AddRuleBook(_scene->Root());
    return _scene->RequireComponent<RuleController>("RuleController");
  }
  // Every record in the rule file as written (the load's record checks left out: the book may
  // hold two rules for one pair, and the file must hold what the book holds).
  std::vector<RulePtr> Stored() {
    auto bytes = ReadWholeFile(RuleRepository().FullPath());
    EXPECT_TRUE(bytes) << bytes.Error();
    // EXPECT_TRUE records a failure but lets the code go on, and ASSERT_TRUE cannot be used in a
    // function that returns a value, so the early return keeps the missing bytes from being read.
    if (!bytes) return {};
    auto rules = ReadRuleStream(*bytes, "rule.data");
    const std::string error = rules ? std::string() : rules.Error();
    EXPECT_TRUE(rules) << error;
    return rules ? *rules : std::vector<RulePtr>{};
  }

  testing::TempDir _dir;
  std::unique_ptr<Scene> _scene;
  RecordingAnalyticsClient* _events = nullptr;
};

TEST_F(RuleBookTest, LookupAndChanges) {
  // Each step acts on the book, then checks GetRule for one pair, the list size and the last event.
  RulePtr a = SumFor(Trigger::LeftTop, 3);
  RulePtr a2 = SumFor(Trigger::LeftTop, 3, 12);  // same pair, saved while rules were off
  RulePtr b = SumFor(Trigger::LeftTop, 2);
  RulePtr c = SumFor(Trigger::RightBottom, 3);
  RulePtr stranger = SumFor(Trigger::LeftTop, 3);  // equal to `a`, never added
  RulePtr replacement = SumFor(Trigger::RightTop, 1);

  // A null expected rule means that the lookup finds nothing, and a null event means that the step
  // must send none.
  struct Step {
    const char* name;
    std::function<void(RuleController&)> act;
    Trigger trigger;
    int dice;
    RulePtr expected;
    std::size_t size;
    const char* event;
  };
  // The steps share one book and depend on their order. The four additions give a, b, c, a2;
  // removing a leaves b, c, a2; replacing b leaves c, a2, replacement. Removing the stranger
  // changes nothing in the list, yet it still saves and sends an event.
  const Step steps[] = {
      {"empty book", [](RuleController&) {}, Trigger::LeftTop, 3, nullptr, 0, nullptr},
      {"add a", [&](RuleController& r) { (void)r.AddRule(a); }, Trigger::LeftTop, 3, a, 1, "rule_created"},
      {"other dice count", [&](RuleController& r) { (void)r.AddRule(b); }, Trigger::LeftTop, 2, b, 2, "rule_created"},
      {"other trigger", [&](RuleController& r) { (void)r.AddRule(c); }, Trigger::LeftTop, 3, a, 3, "rule_created"},
      {"rules off", [](RuleController& r) { r.SetRulesDisabled(true); }, Trigger::LeftTop, 3, nullptr, 3, "rules_disabled"},
      {"add while off", [&](RuleController& r) { (void)r.AddRule(a2); }, Trigger::LeftTop, 3, nullptr, 4, "rule_created"},
      {"rules on: the earlier rule wins", [](RuleController& r) { r.SetRulesDisabled(false); }, Trigger::LeftTop, 3, a, 4, "rules_disabled"},
      {"remove an equal but other record", [&](RuleController& r) { (void)r.RemoveRule(stranger); }, Trigger::LeftTop, 3, a, 4, "rule_removed"},
      {"remove a", [&](RuleController& r) { (void)r.RemoveRule(a); }, Trigger::LeftTop, 3, a2, 3, "rule_removed"},
      {"replace b", [&](RuleController& r) { (void)r.ReplaceRule(b, replacement); }, Trigger::RightTop, 1, replacement, 3, "rule_replaced"},
      {"replaced rule gone", [](RuleController&) {}, Trigger::LeftTop, 2, nullptr, 3, nullptr},
  };

  RuleController& book = Start();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    _events->Clear();
    // Every change rewrites the whole file, also one that changed nothing in the list.
    std::filesystem::remove(_dir / "rule.data");
    s.act(book);
    // Pointers are compared, so an equal record such as the stranger would not pass for a.
    EXPECT_EQ(book.GetRule(s.trigger, s.dice), s.expected);
    EXPECT_EQ(book.GetRules().size(), s.size);
    auto names = _events->Names();
    // Turning the rules back on is reported under the same rules_disabled name as turning them
    // off.
    if (s.event) {
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(names[0], s.event);
    } else {
      EXPECT_TRUE(names.empty());
    }
    // The switch is not part of the rule file, so flipping it must not write one.
    const bool changes = s.event && std::string(s.event) != "rules_disabled";
    EXPECT_EQ(std::filesystem::exists(_dir / "rule.data"), changes);
    if (changes) {
      // After the step that adds a2, the file holds 4 records, two of them for the top left
      // trigger with 3 dice.
      EXPECT_EQ(Stored().size(), s.size);
    }
  }
  // The replacement went to the end, not into b's place.
  EXPECT_EQ(book.GetRules().back(), replacement);
  EXPECT_EQ(book.GetRules().front(), c);
}

TEST_F(RuleBookTest, ListSurvivesARestartButTheRulesOffSwitchDoesNot) {
  RuleController& first = Start();
  ASSERT_TRUE(first.AddRule(SumFor(Trigger::RightTop, 4)));
  RulePtr avoid = MakeRule(RuleClass::CombinationAvoidRule);
  avoid->trigger = Trigger::LeftBottom;
  avoid->numberOfDice = 2;
  static_cast<BaseCombinationRule&>(*avoid).combination = {6, 6};
  ASSERT_TRUE(first.AddRule(avoid));
  first.SetRulesDisabled(true);

  // The first scene is gone after this call, so the earlier reference must not be used any more.
  // The list can only come from the file.
  RuleController& second = Start();
  EXPECT_FALSE(second.RulesDisabled());
  ASSERT_EQ(second.GetRules().size(), 2u);
  RulePtr found = second.GetRule(Trigger::LeftBottom, 2);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Class(), RuleClass::CombinationAvoidRule);
  // The loaded rule is a new object, so contents are compared here instead of pointers.
  EXPECT_TRUE(SameContents(*found, *avoid));
}

TEST_F(RuleBookTest, UnreadableFileStartsEmptyKeepsTheFileAsideAndLogsTheCopy) {
  // The explicit length of 5 is needed because the text begins with a NUL: without it the string
  // would be empty.
  std::ofstream(_dir / "rule.data", std::ios::binary) << std::string("\0\1\0\0\0", 5);
  // Capturing has to begin before Start, because the load and its log line happen inside it.
  LogCapture log;
  RuleController& book = Start();
  EXPECT_TRUE(book.GetRules().empty());
  ASSERT_TRUE(log.HasSubstring("Cannot load the rules: ")) << ::testing::PrintToString(log.Lines());
  EXPECT_TRUE(log.HasSubstring("kept as " + (_dir / "rule.data.corrupt-").string()));
  ASSERT_TRUE(book.AddRule(SumFor(Trigger::LeftTop, 1)));
  EXPECT_EQ(Stored().size(), 1u);
}

// A change is applied to the list first and saved second. When the save fails, the method returns
// false and logs the reason, but the list is not rolled back.
TEST_F(RuleBookTest, FailedSaveKeepsTheChangeInMemoryAndSendsNoEvent) {
  RulePtr kept = SumFor(Trigger::LeftBottom, 1);
  RulePtr rule = SumFor(Trigger::LeftTop, 2);
  struct Case {
    const char* name;
    std::function<bool(RuleController&)> act;
    std::vector<RulePtr> after;
  };
  const Case cases[] = {
      {"add", [&](RuleController& r) { return r.AddRule(rule); }, {kept, rule}},
      {"remove", [&](RuleController& r) { return r.RemoveRule(kept); }, {}},
      {"replace", [&](RuleController& r) { return r.ReplaceRule(kept, rule); }, {rule}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left a file containing the kept rule. Without this removal, Start would
    // load it and the book would hold two rules instead of one.
    std::filesystem::remove_all(_dir / "rule.data");
    RuleController& book = Start();
    ASSERT_TRUE(book.AddRule(kept));
    std::filesystem::path tmp = _dir / "rule.data";
    tmp += ".tmp-" + std::to_string(::getpid());
    // The directory goes in only after the kept rule is stored, so that just the save under test
    // fails.
    std::filesystem::create_directory(tmp);
    // This drops the rule_created event from adding the kept rule, which would break the check for
    // no events.
    _events->Clear();
    LogCapture log;
    EXPECT_FALSE(c.act(book));
    EXPECT_EQ(book.GetRules(), c.after);
    EXPECT_TRUE(_events->Events().empty());
    EXPECT_TRUE(log.HasSubstring("Cannot save the rules: cannot write "));
    // The pid is the same in every case, so a directory left here would also block the next case's
    // first save.
    std::filesystem::remove(tmp);
  }
}

TEST_F(RuleBookTest, ChangesReportTheRecordsTheyWereGiven) {
  RulePtr a = SumFor(Trigger::LeftTop, 3, 9);
  RulePtr b = MakeRule(RuleClass::CombinationRule);
  b->rule = Rule::Combination;
  b->trigger = Trigger::LeftTop;
  b->numberOfDice = 3;
  static_cast<BaseCombinationRule&>(*b).combination = {6, 1, 6};
  auto params = [](const RulePtr& r, const char* prefix) { return AnalyticsController::GetBaseRuleParameters(*r, prefix); };
  auto joined = [&](const RulePtr& x, const RulePtr& y) {
    // Vectors compare in order, so the replaced rule's parameters must come before those of its
    // replacement.
    auto all = params(x, "replacee");
    for (auto& p : params(y, "replacer")) all.push_back(p);
    return all;
  };
  struct Case {
    const char* name;
    std::function<bool(RuleController&)> act;
    std::vector<AnalyticsParam> expected;
  };
  // The cases run in sequence on one book: a is added, b takes its place, then b is removed. The
  // expected parameters are computed up front from the records themselves.
  const Case cases[] = {
      {"rule_created", [&](RuleController& r) { return r.AddRule(a); }, params(a, "")},
      {"rule_replaced", [&](RuleController& r) { return r.ReplaceRule(a, b); }, joined(a, b)},
      {"rule_removed", [&](RuleController& r) { return r.RemoveRule(b); }, params(b, "")},
  };
  RuleController& book = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _events->Clear();
    ASSERT_TRUE(c.act(book));
    auto events = _events->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, c.name);
    EXPECT_EQ(events[0].params, c.expected);
  }
}

TEST_F(RuleBookTest, TriggerLatchKeepsTheLastPressUntilReset) {
  Start();
  auto& latch = _scene->RequireComponent<TriggerController>("TriggerController");
  std::vector<Trigger> raised;
  ListenerId id = latch.OnTriggerSetListener.Add([&](Trigger t) { raised.push_back(t); });

  EXPECT_EQ(latch.GetActiveTrigger(), std::nullopt);
  latch.Reset();  // harmless on an empty latch
  latch.SetActiveTrigger(Trigger::RightTop);
  latch.SetActiveTrigger(Trigger::LeftBottom);
  EXPECT_EQ(latch.GetActiveTrigger(), Trigger::LeftBottom);
  // The second read shows that reading the latch does not clear it.
  EXPECT_EQ(latch.GetActiveTrigger(), Trigger::LeftBottom);
  // The listener hears every press in order, also the one that was overwritten.
  EXPECT_EQ(raised, (std::vector<Trigger>{Trigger::RightTop, Trigger::LeftBottom}));
  latch.Reset();
  EXPECT_EQ(latch.GetActiveTrigger(), std::nullopt);
  // The count stays at 2 because Reset clears the latch without calling the listeners.
  EXPECT_EQ(raised.size(), 2u);
  // The lambda refers to a local vector, while the scene lives on after the test body, so the
  // listener has to go first.
  latch.OnTriggerSetListener.Remove(id);
}

}  // namespace
}  // namespace tumbo
