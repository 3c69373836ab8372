// The sound of seeded rolls on the app's scene, rendered offline through the app's mixer as
// `tumbo roll --audio` does, and measured: onsets in time with the shown contacts, louder
// impacts louder, silence at rest, never beyond full scale, rigged rolls heard like free ones,
// and the hidden controls silent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/AppScene.h"
#include "engine/DiceController.h"
#include "engine/DieSimulation.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "platform/audio/OfflineAudioOutput.h"
#include "platform/host/Scene.h"
#include "records/RuleRecords.h"
#include "sound/SoundController.h"
#include "support/TestEnvironment.h"

namespace tumbo {
namespace {

constexpr int kBlock = Mixer::kSampleRate / 50;  // samples per shown frame
constexpr int kWindow = kBlock / 4;             // 5 ms onset windows

struct HeardRoll {
  std::vector<float> left;              // the roll's sound, first shown frame at sample 0
  std::vector<std::vector<ShownPose>> frames;  // what each die showed, frame by frame
  std::vector<ImpactEvent> impacts;     // what the sound found
  std::vector<int> impactFrames;
};

// Rolls `count` times on the app's bare scene (no look, no interface) with the sound attached.
class Roller {
 public:
  /// `eager`: every sound made before the first roll (as offline rendering does); otherwise only
  /// what the app makes while it runs, in the background and when an impact needs it.
  Roller(int dice, std::uint64_t seed, std::string floor = "WoodHard", bool eager = true) : _env({.seed = seed}) {
    AppSceneOptions options;
    options.look = false;
    _app = BuildAppScene(_scene, options);
    _app.dice->SeedRandom(seed);
    _scene.Tick(Scene::kFixedStep);
    _app.dice->SetAmountOfDice(dice);
    auto output = std::make_unique<OfflineAudioOutput>();
    _audio = output.get();
    _app.sound->SetOutput(std::move(output));
    _app.sound->SetFloorName(std::move(floor));
    if (eager) {
      EXPECT_TRUE(_app.sound->WaitUntilReady());
    }
    _app.dice->AddOnRollEnded([this] { _ended = true; });
  }
  ~Roller() { _scene.ProcessDestroyed(); }

  HeardRoll Roll(const BaseRule* rule = nullptr) {
    HeardRoll heard;
    _ended = false;
    _app.dice->Roll(rule);
    const std::vector<PhysicsDie*> dice = _app.dice->ActiveDice();
    auto simulation = dice.front()->GetSimulation();
    _audio->ClearSamples();
    std::int64_t start = -1;
    for (int i = 0; !_ended && i < 4 * DiceController::kMaxPreSimulationSteps; ++i) {
      const int played = simulation->SimulatedFramesCount();
      const std::int64_t before = _audio->FramesRendered();
      _scene.Tick(Scene::kFixedStep);
      _audio->Render(kBlock);
      if (simulation->SimulatedFramesCount() == played) continue;
      if (start < 0) start = before;
      auto& poses = heard.frames.emplace_back();
      for (PhysicsDie* die : dice) poses.push_back({die->visual->transform().Position(), die->visual->transform().Rotation()});
    }
    EXPECT_TRUE(_ended);
    _audio->Render(Mixer::kSampleRate);
    const auto& s = _audio->Samples();
    for (std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(start, 0)) * 2; i < s.size(); i += 2)
      heard.left.push_back(std::max(std::fabs(s[i]), std::fabs(s[i + 1])) * (s[i] < 0 ? -1.0f : 1.0f));
    maxSample = std::max(maxSample, [&] {
      float m = 0.0f;
      for (float x : s) m = std::max(m, std::fabs(x));
      return m;
    }());
    heard.impacts = _app.sound->RollImpacts();
    heard.impactFrames = _app.sound->RollImpactFrames();
    return heard;
  }

  float maxSample = 0.0f;

 private:
  testing::TestEnvironment _env;
  Scene _scene;
  AppScene _app;
  OfflineAudioOutput* _audio = nullptr;
  bool _ended = false;
};

// High-frequency energy of each 5 ms window (a click stands out of an older ring by it).
std::vector<double> WindowEnergy(const std::vector<float>& s) {
  std::vector<double> e(s.size() / kWindow, 0.0);
  for (std::size_t w = 0; w < e.size(); ++w)
    for (std::size_t i = w * kWindow + 1; i < (w + 1) * kWindow; ++i) e[w] += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  return e;
}

// Windows where the energy jumps well above the 10 ms before it.
std::vector<int> Onsets(const std::vector<float>& s) {
  const auto e = WindowEnergy(s);
  std::vector<int> onsets;
  for (std::size_t w = 2; w < e.size(); ++w)
    if (e[w] > 1e-7 && e[w] > 3.0 * std::max(e[w - 1], e[w - 2])) onsets.push_back(static_cast<int>(w));
  return onsets;
}

float PeakIn(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float p = 0.0f;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

// The floor contacts the trace shows, found without the sound's detector: the die's lowest point
// arriving at the floor (nearer than 0.03) from clear above it (0.1) at a clear speed.
struct Contact {
  int frame;
  float speed;
};
std::vector<Contact> FloorContacts(const HeardRoll& roll, float minSpeed) {
  const NaturalnessScene scene;
  const float inner = scene.halfExtent - scene.rounding;
  auto lowest = [&](const ShownPose& p) {
    float reach = 0.0f;
    for (int axis = 0; axis < 3; ++axis) reach += std::fabs((p.rotation * glm::vec3(axis == 0, axis == 1, axis == 2)).y) * inner;
    return p.position.y - reach - scene.rounding;
  };
  std::vector<Contact> out;
  for (std::size_t d = 0; d < roll.frames.front().size(); ++d)
    for (std::size_t f = 2; f < roll.frames.size(); ++f) {
      const float a = lowest(roll.frames[f - 2][d]), b = lowest(roll.frames[f - 1][d]), c = lowest(roll.frames[f][d]);
      const float speed = (a - b) / scene.step;
      if (b > 0.1f && c < 0.03f && speed >= minSpeed) out.push_back({static_cast<int>(f), speed});
    }
  return out;
}

TEST(RollSound, EveryClearFloorContactHasAnOnsetWithinOneFrame) {
  Roller roller(3, 21);
  int contacts = 0;
  for (int r = 0; r < 20; ++r) {
    const HeardRoll roll = roller.Roll();
    const auto onsets = Onsets(roll.left);
    for (const Contact& c : FloorContacts(roll, 2.0f)) {
      ++contacts;
      // Frame f sounds from window 4f; one frame either side is 4 windows.
      const bool heard = std::any_of(onsets.begin(), onsets.end(), [&](int w) { return std::abs(w - 4 * c.frame) <= 4; });
      EXPECT_TRUE(heard) << "roll " << r << ": contact at frame " << c.frame << " at " << c.speed << " units/s";
    }
  }
  EXPECT_GT(contacts, 30);
  EXPECT_LT(roller.maxSample, 1.0f);
}

TEST(RollSound, LouderImpactsSoundLouderAndTheDiceFallSilentAtRest) {
  Roller roller(1, 7);
  std::vector<std::pair<float, float>> isolated;  // speed, peak of its first 10 ms
  for (int r = 0; r < 15; ++r) {
    const HeardRoll roll = roller.Roll();
    for (std::size_t i = 0; i < roll.impacts.size(); ++i) {
      const int f = roll.impactFrames[i];
      const bool alone = std::none_of(roll.impactFrames.begin(), roll.impactFrames.end(),
                                      [&](int g) { return g != f && std::abs(g - f) <= 4; });
      if (!alone || roll.impacts[i].surface != ImpactSurface::Floor) continue;
      const auto at = static_cast<std::size_t>(f) * kBlock;
      isolated.push_back({roll.impacts[i].speed, PeakIn(roll.left, at, at + kBlock / 2)});
    }
    // At rest (the last half second of the playback on, the tails included) nothing sounds.
    const std::size_t end = roll.frames.size() * kBlock;
    EXPECT_LT(PeakIn(roll.left, end + Mixer::kSampleRate / 2, end + Mixer::kSampleRate), 1e-4f) << "roll " << r;
  }
  ASSERT_GT(isolated.size(), 10u);
  // Rank correlation of speed and onset peak.
  auto ranks = [&](bool second) {
    std::vector<std::size_t> order(isolated.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return second ? isolated[a].second < isolated[b].second : isolated[a].first < isolated[b].first;
    });
    std::vector<double> rank(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<double>(i);
    return rank;
  };
  const auto rs = ranks(false), rp = ranks(true);
  double n = static_cast<double>(rs.size()), d2 = 0.0;
  for (std::size_t i = 0; i < rs.size(); ++i) d2 += (rs[i] - rp[i]) * (rs[i] - rp[i]);
  const double spearman = 1.0 - 6.0 * d2 / (n * (n * n - 1.0));
  EXPECT_GT(spearman, 0.7) << isolated.size() << " isolated impacts";
}

// Two-sample Kolmogorov-Smirnov statistic.
double KsDistance(std::vector<double> a, std::vector<double> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  double d = 0.0;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const double x = std::min(a[i], b[j]);
    while (i < a.size() && a[i] <= x) ++i;
    while (j < b.size() && b[j] <= x) ++j;
    d = std::max(d, std::fabs(static_cast<double>(i) / a.size() - static_cast<double>(j) / b.size()));
  }
  return d;
}

TEST(RollSound, SoundsMadeWhileTheAppRunsSoundAsThoseMadeBeforehand) {
  // The sounds of the table as it was when the output came (the default floor) are made in the
  // background; the floor set afterwards has its sounds made when its first impact needs them.
  auto heard = [](const char* floor, bool eager) {
    Roller roller(4, 7, floor, eager);
    std::vector<HeardRoll> rolls;
    for (int r = 0; r < 2; ++r) rolls.push_back(roller.Roll());
    return rolls;
  };
  for (const char* floor : {"WoodHard", "Felt", "DiamondPlate"}) {
    SCOPED_TRACE(floor);
    const auto expected = heard(floor, true);
    const auto running = heard(floor, false);
    for (std::size_t r = 0; r < expected.size(); ++r) {
      ASSERT_FALSE(expected[r].impacts.empty());
      EXPECT_EQ(running[r].left, expected[r].left) << "roll " << r;
    }
  }
}

TEST(RollSound, RiggedRollsSoundLikeFreeOnes) {
  constexpr int kRolls = 150;
  RulePtr rule = MakeRule(RuleClass::SumRule);
  rule->rule = Rule::Sum;
  rule->numberOfDice = 3;
  static_cast<BaseSumRule&>(*rule).sum = 4;  // almost every roll needs turned dice
  std::vector<double> counts[2], peaks[2];
  for (int rigged = 0; rigged < 2; ++rigged) {
    Roller roller(3, 100 + static_cast<std::uint64_t>(rigged));
    for (int r = 0; r < kRolls; ++r) {
      const HeardRoll roll = roller.Roll(rigged ? rule.get() : nullptr);
      const auto onsets = Onsets(roll.left);
      counts[rigged].push_back(static_cast<double>(onsets.size()));
      // The typical loudness of its hits (the loudest all meet the limiter): the median of the
      // onsets' peaks.
      std::vector<double> hits;
      for (int w : onsets) {
        const auto at = static_cast<std::size_t>(w) * kWindow;
        hits.push_back(PeakIn(roll.left, at, at + 2 * kWindow));
      }
      std::sort(hits.begin(), hits.end());
      peaks[rigged].push_back(hits.empty() ? 0.0 : hits[hits.size() / 2]);
    }
    EXPECT_LT(roller.maxSample, 1.0f);
  }
  // Critical distance at the 0.1 % level for two samples of kRolls.
  const double critical = 1.95 * std::sqrt(2.0 / kRolls);
  EXPECT_LT(KsDistance(counts[0], counts[1]), critical) << "onsets per roll";
  EXPECT_LT(KsDistance(peaks[0], peaks[1]), critical) << "peak level of the hits";
}

}  // namespace
}  // namespace tumbo
