/*
 * Picks target faces by rule class and checks whether a rule can be met with the dice at hand.
 * ChooseTargets starts with no targets and passes them to one helper, which fills in dice using
 * draws from the caller's generator; ApplyTargets overlays the result on the faces. The sum
 * helpers rely on the limits RuleFitsDice enforces, so that check has to come first.
 */
#include "engine/RigTargets.h"

#include <algorithm>
#include <numeric>

namespace tumbo::detail {

namespace {

int Total(std::span<const int> faces) { return std::accumulate(faces.begin(), faces.end(), 0); }

// Indices of dice showing the combination (first unmatched die per value), or fewer when the
// combination is not on the table.
std::vector<std::size_t> MatchCombination(std::span<const int> faces, std::span<const std::int32_t> combination) {
  std::vector<std::size_t> matched;
  for (int v : combination) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      // A die already claimed is skipped, so (3, 3) needs two separate dice showing 3.
      if (faces[i] == v && std::find(matched.begin(), matched.end(), i) == matched.end()) {
        matched.push_back(i);
        break;
      }
    }
  }
  return matched;
}

// Dice already showing a wanted value keep their face; the missing values go to a random choice of
// the others. With (6, 6) on 6, 2, 3 the first die stays and one of the other two becomes 6.
void Combination(const BaseCombinationRule& rule, std::span<const int> faces, Rng& random,
                 std::vector<std::optional<int>>& targets) {
  std::vector<std::size_t> left(faces.size());
  std::iota(left.begin(), left.end(), 0);
  std::vector<int> needed;
  for (int v : rule.combination) {
    auto it = std::find_if(left.begin(), left.end(), [&](std::size_t i) { return faces[i] == v; });
    if (it != left.end()) {
      left.erase(it);  // keeps its face
    } else {
      needed.push_back(v);
    }
  }
  std::vector<std::pair<std::int32_t, std::size_t>> keyed;
  // Sorting by random keys shuffles the remaining dice; a number is drawn for each, even when
  // nothing is needed.
  for (std::size_t i : left) keyed.emplace_back(random.Next(), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < needed.size() && k < keyed.size(); ++k) targets[keyed[k].second] = needed[k];
}

// The upper bound of Next is excluded, so the offset is 1 to 5 and the face always changes: 4 + 5
// = 9 wraps to 3.
int ShiftFace(int face, Rng& random) {
  int changed = face + random.Next(1, 6);
  return changed > 6 ? changed - 6 : changed;
}

void CombinationAvoid(const BaseCombinationRule& rule, std::span<const int> natural, Rng& random,
                      std::vector<std::optional<int>>& targets) {
  std::vector<int> faces(natural.begin(), natural.end());
  // Changing one matched die is not always enough: with (3, 3) avoided on 3, 3, 3 another 3 takes
  // its place. Repeat the change on the new faces until the combination is gone (a handful of
  // rounds at most; the bound only guards against a broken generator).
  for (int round = 0; round < 64; ++round) {
    std::vector<std::size_t> matched = MatchCombination(faces, rule.combination);
    // An empty combination would match with zero dice and leave none to pick from, so it returns
    // too.
    if (rule.combination.empty() || matched.size() != rule.combination.size()) return;
    std::size_t die = matched[static_cast<std::size_t>(random.Next(0, static_cast<std::int32_t>(matched.size())))];
    faces[die] = ShiftFace(faces[die], random);
    // Repeated shifts can bring a die back to its natural face, and it then needs no target.
    targets[die] = faces[die] == natural[die] ? std::nullopt : std::optional<int>(faces[die]);
  }
}

void Sum(const BaseSumRule& rule, std::span<const int> faces, Rng& random, std::vector<std::optional<int>>& targets) {
  const int n = static_cast<int>(faces.size());
  int r = rule.sum;
  for (int k = n - 1; k >= 1; --k) {
    // The k dice still to come can total k to 6k, so v must leave a remainder in that range. For
    // 10 on two dice, v is 4 to 6 and die 0 takes the rest.
    int lo = std::max(r - 6 * k, 1);
    int hi = std::min(r - k, 6);
    int v = random.Next(lo, hi + 1);
    targets[static_cast<std::size_t>(k)] = v;
    r -= v;
  }
  if (n > 0) targets[0] = r;
}

void SumAvoid(const BaseSumRule& rule, std::span<const int> faces, Rng& random,
              std::vector<std::optional<int>>& targets) {
  if (Total(faces) != rule.sum || faces.empty()) return;
  auto k = static_cast<std::size_t>(random.Next(0, static_cast<std::int32_t>(faces.size())));
  // One die is enough: ShiftFace never returns the old face, so the total must move.
  targets[k] = ShiftFace(faces[k], random);
}

void SumGreater(const BaseSumRule& rule, std::span<const int> faces, Rng& random,
                std::vector<std::optional<int>>& targets) {
  if (Total(faces) >= rule.sum) return;
  int r = rule.sum;
  for (int k = static_cast<int>(faces.size()) - 1; k >= 0; --k) {
    // Keeps v high enough for sixes on the k remaining dice to reach r. For 10 on two dice the
    // limit is 4; drawing 5 leaves r = 5, so die 0 gets 5 or 6.
    int lo = std::max(r - 6 * k, 1);
    int v = random.Next(lo, 7);
    if (v != faces[static_cast<std::size_t>(k)]) targets[static_cast<std::size_t>(k)] = v;
    r -= v;
  }
}

void SumLess(const BaseSumRule& rule, std::span<const int> faces, Rng& random,
             std::vector<std::optional<int>>& targets) {
  if (Total(faces) <= rule.sum) return;
  int r = rule.sum;
  for (int k = static_cast<int>(faces.size()) - 1; k >= 0; --k) {
    // Holds back 1 for each of the k remaining dice, so the total cannot pass the sum. For 4 on
    // three dice hi is 2, and drawing 2 forces both others to 1.
    int hi = std::min(r - k, 6);
    int v = random.Next(1, hi + 1);
    if (v != faces[static_cast<std::size_t>(k)]) targets[static_cast<std::size_t>(k)] = v;
    r -= v;
  }
}

}  // namespace

std::vector<std::optional<int>> ChooseTargets(const BaseRule& rule, std::span<const int> faces, Rng& random) {
  std::vector<std::optional<int>> targets(faces.size());
  switch (rule.Class()) {
    case RuleClass::CombinationRule:
      Combination(static_cast<const BaseCombinationRule&>(rule), faces, random, targets);
      break;
    case RuleClass::CombinationAvoidRule:
      CombinationAvoid(static_cast<const BaseCombinationRule&>(rule), faces, random, targets);
      break;
    case RuleClass::SumRule:
      Sum(static_cast<const BaseSumRule&>(rule), faces, random, targets);
      break;
    case RuleClass::SumAvoidRule:
      SumAvoid(static_cast<const BaseSumRule&>(rule), faces, random, targets);
      break;
    case RuleClass::SumGreaterRule:
      SumGreater(static_cast<const BaseSumRule&>(rule), faces, random, targets);
      break;
    case RuleClass::SumLessRule:
      SumLess(static_cast<const BaseSumRule&>(rule), faces, random, targets);
      break;
    default:
      break;
  }
  return targets;
}

std::vector<int> ApplyTargets(std::span<const int> faces, const std::vector<std::optional<int>>& targets) {
  std::vector<int> out(faces.begin(), faces.end());
  for (std::size_t i = 0; i < out.size() && i < targets.size(); ++i)
    if (targets[i]) out[i] = *targets[i];
  return out;
}

}  // namespace tumbo::detail

namespace tumbo {

Status RuleFitsDice(const BaseRule& rule, int diceCount) {
  const std::string n = std::to_string(diceCount);
  if (rule.numberOfDice != diceCount)
    return Failure{"the rule is for " + std::to_string(rule.numberOfDice) + " dice, the roll has " + n};
  if (const BaseSumRule* sum = AsSumRule(rule)) {
    // Outside these limits the sum helpers could be left with an empty range to draw from.
    if (sum->sum < diceCount || sum->sum > 6 * diceCount)
      return Failure{"a sum of " + std::to_string(sum->sum) + " is impossible with " + n + " dice (" + n + " to " +
                     std::to_string(6 * diceCount) + ")"};
  }
  if (const BaseCombinationRule* combo = AsCombinationRule(rule)) {
    if (combo->combination.empty()) return Failure{"the combination has no faces"};
    if (static_cast<int>(combo->combination.size()) > diceCount)
      return Failure{"the combination has " + std::to_string(combo->combination.size()) + " faces, more than the " +
                     n + " dice"};
    for (int v : combo->combination)
      if (v < 1 || v > 6) return Failure{"the face " + std::to_string(v) + " is not on a die (faces are 1 to 6)"};
  }
  return {};
}

}  // namespace tumbo
