/*
 * Checks how target faces are chosen so that a finished roll satisfies a rule on its sum or its
 * combination. Each test builds a rule, lets ChooseTargets pick an optional target per die, and
 * applies these to the rolled faces, where an empty target keeps the face. The result is compared
 * with a known answer or judged by RuleHolds. Choices are random, so tests with several valid
 * answers repeat over many seeds and check properties instead of exact faces.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <vector>

#include "engine/RigTargets.h"
#include "platform/host/Random.h"
#include "records/RuleRecords.h"

namespace tumbo {
namespace {

using Targets = std::vector<std::optional<int>>;

// The cast is unchecked, so the type must be one of the sum rules; ComboKind has the same
// condition for combination rules.
RulePtr SumKind(RuleClass type, int n, int sum) {
  RulePtr rule = MakeRule(type);
  rule->numberOfDice = n;
  static_cast<BaseSumRule&>(*rule).sum = sum;
  return rule;
}

RulePtr ComboKind(RuleClass type, std::vector<int> combination) {
  RulePtr rule = MakeRule(type);
  // The dice count starts as the size of the combination. A test that wants more dice than listed
  // faces overwrites it afterwards.
  rule->numberOfDice = static_cast<int>(combination.size());
  static_cast<BaseCombinationRule&>(*rule).combination.assign(combination.begin(), combination.end());
  return rule;
}

// A target equal to the face already shown counts as no change: faces {3, 4} with targets {3, 6}
// give 1. There must be at least as many targets as faces.
int Changed(const std::vector<int>& faces, const Targets& targets) {
  int n = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) n += targets[i] && *targets[i] != faces[i] ? 1 : 0;
  return n;
}

std::string Show(const std::vector<int>& v) { return ::testing::PrintToString(v); }

TEST(RigTargets, SumRuleEdgeCases) {
  Rng rng(3);
  struct Case {
    std::vector<int> faces;
    int sum;
    std::vector<int> want;  // empty: only the total is fixed
  };
  // The first four sums have a single solution, so exact faces can be expected. A 7 with two dice
  // has six ordered solutions, so there only the total is compared.
  const Case cases[] = {
      {{2}, 5, {5}},
      {{3, 4}, 12, {6, 6}},
      {{3, 4}, 2, {1, 1}},
      {{1, 1, 1}, 18, {6, 6, 6}},
      {{2, 5}, 7, {}},  // already 7: every die still gets a fresh target
  };
  for (const Case& c : cases) {
    RulePtr rule = SumKind(RuleClass::SumRule, static_cast<int>(c.faces.size()), c.sum);
    Targets t = detail::ChooseTargets(*rule, c.faces, rng);
    for (const auto& target : t) EXPECT_TRUE(target.has_value()) << "every die gets a target, faces " << Show(c.faces);
    std::vector<int> result = detail::ApplyTargets(c.faces, t);
    EXPECT_EQ(std::accumulate(result.begin(), result.end(), 0), c.sum) << Show(c.faces);
    if (!c.want.empty()) {
      EXPECT_EQ(result, c.want) << Show(c.faces);
    }
  }
}

TEST(RigTargets, BoundRulesAlreadyMetRigNothingAndExtremesForceEveryDie) {
  Rng rng(5);
  const std::vector<int> faces = {2, 6, 3};
  // The faces add up to 11, so passing with a bound of 11 in both directions shows that the bounds
  // are inclusive.
  EXPECT_EQ(Changed(faces, detail::ChooseTargets(*SumKind(RuleClass::SumGreaterRule, 3, 11), faces, rng)), 0);
  EXPECT_EQ(Changed(faces, detail::ChooseTargets(*SumKind(RuleClass::SumLessRule, 3, 11), faces, rng)), 0);

  // Three dice reach 18 only as 6, 6, 6, and a total of at most 3 only as 1, 1, 1. This leaves the
  // chooser no freedom.
  Targets up = detail::ChooseTargets(*SumKind(RuleClass::SumGreaterRule, 3, 18), faces, rng);
  EXPECT_EQ(detail::ApplyTargets(faces, up), (std::vector<int>{6, 6, 6}));
  EXPECT_FALSE(up[1].has_value()) << "the die already showing 6 gets no target";
  Targets down = detail::ChooseTargets(*SumKind(RuleClass::SumLessRule, 3, 3), faces, rng);
  EXPECT_EQ(detail::ApplyTargets(faces, down), (std::vector<int>{1, 1, 1}));
}

TEST(RigTargets, SumAvoidChangesExactlyOneDieOnlyWhenTheTotalMatches) {
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    Rng rng(seed);
    const std::vector<int> faces = {3, 4, 6, 1};
    // 3 + 4 + 6 + 1 = 14 is the forbidden total, so one die must move. With 13 forbidden, further
    // down, the same faces may stay.
    Targets t = detail::ChooseTargets(*SumKind(RuleClass::SumAvoidRule, 4, 14), faces, rng);
    EXPECT_EQ(Changed(faces, t), 1) << "seed " << seed;
    std::vector<int> result = detail::ApplyTargets(faces, t);
    EXPECT_NE(std::accumulate(result.begin(), result.end(), 0), 14);
    EXPECT_EQ(Changed(faces, detail::ChooseTargets(*SumKind(RuleClass::SumAvoidRule, 4, 13), faces, rng)), 0);
  }
}

TEST(RigTargets, CombinationKeepsMatchingDiceAndFillsTheRest) {
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    Rng rng(seed);
    const std::vector<int> faces = {5, 1, 3};
    Targets t = detail::ChooseTargets(*ComboKind(RuleClass::CombinationRule, {2, 5, 5}), faces, rng);
    // The kept 5 uses up one of the two 5s in {2, 5, 5}, which leaves a 2 and a 5 for the other
    // dice.
    EXPECT_FALSE(t[0].has_value()) << "the die showing 5 keeps it";
    ASSERT_TRUE(t[1] && t[2]);
    std::vector<int> others = {*t[1], *t[2]};
    // Either die may take either face, so the pair is sorted before it is compared.
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<int>{2, 5})) << "seed " << seed;
  }
  // Fewer faces than dice: the free dice keep theirs.
  Rng rng(1);
  RulePtr pair = ComboKind(RuleClass::CombinationRule, {6, 6});
  // Four dice for two listed faces: one 6 already shows, so a single change completes the pair.
  pair->numberOfDice = 4;
  std::vector<int> faces = {6, 2, 5, 1};
  std::vector<int> result = detail::ApplyTargets(faces, detail::ChooseTargets(*pair, faces, rng));
  EXPECT_TRUE(RuleHolds(*pair, result)) << Show(result);
  EXPECT_EQ(Changed(faces, detail::ChooseTargets(*pair, faces, rng)), 1);
}

TEST(RigTargets, CombinationAvoidChangesADieOnlyWhenTheCombinationShows) {
  Rng rng(9);
  RulePtr avoid = ComboKind(RuleClass::CombinationAvoidRule, {3, 3, 5});
  // One 3 is not enough for {3, 3, 5}, because repeated faces count separately. In {5, 3, 3} below
  // the combination does show, as the order of the dice does not matter.
  EXPECT_EQ(Changed({3, 5, 5}, detail::ChooseTargets(*avoid, std::vector<int>{3, 5, 5}, rng)), 0);
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    Rng r(seed);
    std::vector<int> faces = {5, 3, 3};
    Targets t = detail::ChooseTargets(*avoid, faces, r);
    EXPECT_EQ(Changed(faces, t), 1) << "seed " << seed;
    EXPECT_TRUE(RuleHolds(*avoid, detail::ApplyTargets(faces, t)));
  }
  // A third 3 would take the changed die's place: the change is repeated until (3, 3) is gone.
  RulePtr pair = ComboKind(RuleClass::CombinationAvoidRule, {3, 3});
  pair->numberOfDice = 3;
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    Rng r(seed);
    // Two of the three dice have to leave 3 here, so the result is judged by the rule and not by a
    // count of one change.
    std::vector<int> faces = {3, 3, 3};
    std::vector<int> result = detail::ApplyTargets(faces, detail::ChooseTargets(*pair, faces, r));
    EXPECT_TRUE(RuleHolds(*pair, result)) << "seed " << seed << " gave " << Show(result);
  }
}

// Every kind, every dice count, every sum or many combinations, on random faces: the planned faces
// are faces and satisfy the rule.
TEST(RigTargets, PlannedFacesAlwaysSatisfyTheRule) {
  // Separate generators keep the tested faces and combinations the same even when the chooser
  // draws a different number of random values.
  Rng dice(77);
  Rng rng(78);
  int checked = 0;
  for (int n = 1; n <= 6; ++n) {
    for (int round = 0; round < 40; ++round) {
      std::vector<int> faces(static_cast<std::size_t>(n));
      for (int& f : faces) f = dice.Next(1, 7);
      std::vector<RulePtr> rules;
      // From n to 6n is every total that n dice can show, so each sum rule built here can be met.
      for (int sum = n; sum <= 6 * n; ++sum)
        for (RuleClass type : {RuleClass::SumRule, RuleClass::SumAvoidRule, RuleClass::SumGreaterRule, RuleClass::SumLessRule})
          rules.push_back(SumKind(type, n, sum));
      for (RuleClass type : {RuleClass::CombinationRule, RuleClass::CombinationAvoidRule}) {
        // The upper bound is exclusive, so the combination has 1 to n faces and never more than
        // there are dice.
        std::vector<int> combination(static_cast<std::size_t>(dice.Next(1, n + 1)));
        for (int& v : combination) v = dice.Next(1, 7);
        RulePtr rule = ComboKind(type, combination);
        rule->numberOfDice = n;
        rules.push_back(rule);
      }
      for (const RulePtr& rule : rules) {
        ASSERT_TRUE(RuleFitsDice(*rule, n));
        std::vector<int> result = detail::ApplyTargets(faces, detail::ChooseTargets(*rule, faces, rng));
        for (int f : result) ASSERT_TRUE(f >= 1 && f <= 6) << rule->ClassName() << " on " << Show(faces);
        ASSERT_TRUE(RuleHolds(*rule, result)) << rule->ClassName() << " on " << Show(faces) << " gave " << Show(result);
        ++checked;
      }
    }
  }
  // Guards against loops that quietly test nothing. One round builds 4 * (5n + 1) + 2 rules, which
  // over all dice counts and rounds makes 18240.
  EXPECT_GT(checked, 5000);
}

TEST(RigTargets, RulesThatCannotBeMetAreNamed) {
  struct Case {
    RulePtr rule;
    int dice;
    const char* says;
  };
  // These three faces fit three dice, so this case must be accepted; its null text in the table
  // marks that.
  RulePtr tooMany = ComboKind(RuleClass::CombinationRule, {1, 2, 3});
  RulePtr badFace = ComboKind(RuleClass::CombinationRule, {7});
  const Case cases[] = {
      {SumKind(RuleClass::SumRule, 2, 13), 2, "a sum of 13 is impossible with 2 dice (2 to 12)"},
      {SumKind(RuleClass::SumLessRule, 3, 2), 3, "a sum of 2 is impossible with 3 dice"},
      {SumKind(RuleClass::SumRule, 2, 7), 3, "the rule is for 2 dice, the roll has 3"},
      {tooMany, 3, nullptr},
      {badFace, 1, "the face 7 is not on a die"},
  };
  for (const Case& c : cases) {
    Status fits = RuleFitsDice(*c.rule, c.dice);
    if (!c.says) {
      EXPECT_TRUE(fits) << fits.Error();
      continue;
    }
    ASSERT_FALSE(fits) << c.says;
    // Only a part of the message is searched for, so the wording around it may change.
    EXPECT_NE(fits.Error().find(c.says), std::string::npos) << fits.Error();
  }
  // Rule and roll now agree on 2 dice, so the surplus face is the only thing left to complain
  // about. The count is lowered after the loop because the table expects the rule to fit.
  tooMany->numberOfDice = 2;
  Status fits = RuleFitsDice(*tooMany, 2);
  ASSERT_FALSE(fits);
  EXPECT_NE(fits.Error().find("3 faces, more than the 2 dice"), std::string::npos) << fits.Error();
}

}  // namespace
}  // namespace tumbo
