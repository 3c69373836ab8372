// The roll's pre-simulation (hand-stepped physics with recording and collision-free windows) for
// 1, 3 and 6 dice, next to the same throws stepped bare with no recording, and the heap
// allocations made per recorded frame once warmed up (counted by a replacement operator new).
//
// Each iteration lays the dice out, forgets Bullet's caches, seeds the global random source with
// the iteration's seed and throws: the recorded and the bare run of one seed are the same
// trajectory, step for step.
//
// Run: build/<dir>/bench/engine/engine_bench (a release build for the figures).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <numeric>
#include <vector>

#include "engine/DiceController.h"
#include "engine/DiceTable.h"
#include "engine/PhysicsDie.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tumbo {
namespace {

class DiscardingAnalytics final : public AnalyticsClient {
 public:
  void LogEvent(AnalyticsEvent) override {}
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  auto rank = static_cast<std::size_t>(p * static_cast<double>(v.size()) + 0.999999);
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

// The roll command's scene without rules on disk: physics world, rolling area, table.
struct Table {
  explicit Table(int dice) {
    Prefs::Install(MakeMemoryPrefs());
    Analytics::Install(std::make_unique<DiscardingAnalytics>());
    table = &BuildHeadlessRollScene(scene);
    table->SeedRandom(1);
    scene.Tick(Scene::kFixedStep);
    table->SetAmountOfDice(dice);
  }
  ~Table() { Analytics::Install(nullptr); }

  // Same start for every run of a seed.
  void Prepare(std::uint64_t seed) {
    table->StopRolling();
    table->ReorderDice();
    PhysicsWorld::Of(scene).Reset();
    Random::InitState(seed);
  }

  Scene scene;
  DiceController* table = nullptr;
};

constexpr int kWarmUpRolls = 3;
// Steps of a roll before allocations are counted (the first steps may grow physics caches).
constexpr int kCountFromStep = 10;

// Allocations between step kCountFromStep and the last step of each run, and the steps counted.
struct AllocationTally {
  std::uint64_t allocations = 0;
  std::uint64_t steps = 0;
  std::uint64_t atStart = 0;
  void OnStep(int step) {
    std::uint64_t now = g_allocations.load(std::memory_order_relaxed);
    if (step == kCountFromStep) atStart = now;
    if (step > kCountFromStep) {
      ++steps;
      allocations += now - atStart;
      atStart = now;
    }
  }
  [[nodiscard]] double PerStep() const { return steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0; }
};

void Report(benchmark::State& state, const std::vector<double>& micros, double steps, const AllocationTally& tally) {
  double total = 0;
  for (double m : micros) total += m;
  state.counters["steps_per_roll"] = steps / static_cast<double>(micros.size());
  state.counters["us_per_step"] = total / steps;
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p95_us"] = Percentile(micros, 0.95);
  state.counters["allocs_per_step"] = tally.PerStep();
}

// The roll's pre-simulation: throws, hand-stepped physics, a snapshot per die per step and the
// collision-free windows (DiceController::Roll without a rule; its wall time is the report's).
void BM_PreSimulation(benchmark::State& state) {
  Table t(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpRolls; ++i) {
    t.Prepare(1000 + static_cast<std::uint64_t>(i));
    t.table->Roll(nullptr);
  }
  AllocationTally tally;
  t.table->SetPreSimulationObserver([&](int step) { tally.OnStep(step); });
  std::vector<double> micros;
  double steps = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    t.Prepare(seed++);
    t.table->Roll(nullptr);
    const RollReport& report = t.table->LastRoll();
    state.SetIterationTime(report.presimMicros * 1e-6);
    micros.push_back(report.presimMicros);
    steps += report.steps;
  }
  Report(state, micros, steps, tally);
}

// The same throws stepped bare: the physics step and the stop test, nothing recorded.
int BareRun(Table& t, AllocationTally* tally) {
  const std::vector<PhysicsDie*>& dice = t.table->ActiveDice();
  for (PhysicsDie* die : dice) die->Roll();
  int rest = 0;
  int step = 0;
  for (;; ++step) {
    t.scene.StepPhysics(Scene::kFixedStep);
    bool asleep = true;
    for (PhysicsDie* die : dice) asleep = asleep && die->dieRigidBody->IsSleeping();
    if (tally) tally->OnStep(step);
    if ((asleep && ++rest == 3) || step == DiceController::kMaxPreSimulationSteps - 1) break;
  }
  return step + 1;
}

void BM_BareStepping(benchmark::State& state) {
  Table t(static_cast<int>(state.range(0)));
  t.scene.SetAutoSimulation(false);
  for (int i = 0; i < kWarmUpRolls; ++i) {
    t.Prepare(1000 + static_cast<std::uint64_t>(i));
    BareRun(t, nullptr);
  }
  AllocationTally tally;
  std::vector<double> micros;
  double steps = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    t.Prepare(seed++);
    auto started = std::chrono::steady_clock::now();
    int n = BareRun(t, &tally);
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    state.SetIterationTime(us * 1e-6);
    micros.push_back(us);
    steps += n;
  }
  Report(state, micros, steps, tally);
}

// Recording overhead measured in pairs: each seed is run bare and recorded back to back, so a
// change of machine load between the two benchmarks above does not enter the ratio.
void BM_RecordingOverhead(benchmark::State& state) {
  Table t(static_cast<int>(state.range(0)));
  double recorded = 0, bare = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    t.Prepare(seed);
    t.table->Roll(nullptr);
    recorded += t.table->LastRoll().presimMicros;
    t.Prepare(seed++);
    t.scene.SetAutoSimulation(false);
    auto started = std::chrono::steady_clock::now();
    BareRun(t, nullptr);
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    t.scene.SetAutoSimulation(true);
    bare += us;
    state.SetIterationTime(us * 1e-6);
  }
  state.counters["overhead_pct"] = 100.0 * (recorded - bare) / bare;
}

BENCHMARK(BM_PreSimulation)->Arg(1)->Arg(3)->Arg(6)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStepping)->Arg(1)->Arg(3)->Arg(6)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordingOverhead)->Arg(1)->Arg(3)->Arg(6)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tumbo

BENCHMARK_MAIN();
