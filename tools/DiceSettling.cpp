// Throws dice into the rolling area the way the dice table does and measures how they settle:
// throw-to-rest (steps until the third step with every die asleep), how long after a die stops
// moving it falls asleep, how many dice end exactly flat, and how many froze tilted.
//
//   tumbo_dice_settling [--rolls N] [--seed S] [--scale X] [--key value ...]
// Keys override the tuned values: friction restitution lin-damping ang-damping lin-sleep
// ang-sleep deactivation lid rounding margin floor-restitution wall-restitution floor-friction
// wall-friction min-speed max-speed sub-steps travel. Prints one summary line per dice count and one for all.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/DieGeometry.h"
#include "engine/RollingArea.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

using namespace tumbo;

// Heap allocations, counted for --allocs: C++ operator new and Bullet's own allocator (Bullet
// allocates through malloc, not operator new).
namespace {
// A running total that is not reset; main takes the difference around each physics step.
std::size_t gAllocations = 0;
void* CountedBulletAlloc(size_t size) {
  ++gAllocations;
  return std::malloc(size);
}
void* CountedBulletAlignedAlloc(size_t size, int alignment) {
  ++gAllocations;
  // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: 100
  // bytes at alignment 16 become 112.
  return std::aligned_alloc(static_cast<size_t>(alignment), (size + alignment - 1) / alignment * alignment);
}
}  // namespace

// The replacement pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++gAllocations;
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The map is also the list of accepted override options: main looks an option name up here, so a
// new entry can be set from the command line without further parsing code.
struct Params {
  std::map<std::string, float> v = {
      {"friction", DiceTuning::kFriction},
      {"restitution", DiceTuning::kRestitution},
      {"lin-damping", DiceTuning::kLinearDamping},
      {"ang-damping", DiceTuning::kAngularDamping},
      {"lin-sleep", DiceTuning::kLinearSleepThreshold},
      {"ang-sleep", DiceTuning::kAngularSleepThreshold},
      {"deactivation", DiceTuning::kDeactivationTime},
      {"lid", DiceTuning::kLidHeight},
      {"rounding", DiceTuning::kRounding},
      {"margin", DiceTuning::kHullMargin},
      {"floor-restitution", DiceTuning::kFloorRestitution},
      {"wall-restitution", DiceTuning::kWallRestitution},
      {"floor-friction", DiceTuning::kFloorFriction},
      {"wall-friction", DiceTuning::kWallFriction},
      {"min-speed", 10.0f},
      {"max-speed", 25.0f},
      {"min-spin", 10.0f},
      {"max-spin", 15.0f},
      {"deviation", 25.0f},
      {"sub-steps", static_cast<float>(DiceTuning::kMaxSubSteps)},
      {"travel", DiceTuning::kMaxTravelPerSubStep},
  };
  // at() throws on a misspelled key, where the map's own operator[] would insert a silent zero.
  float operator[](const char* k) const { return v.at(k); }
};

// The throw of the physical die: a tilted launch direction and a spin about an axis at right
// angles to it, from the global random source in the die's order of draws.
void Throw(RigidBody& body, const Params& p) {
  // Each throw takes four draws: speed, spin speed, deviation, spin. Adding, dropping or
  // reordering one changes what a given seed produces from then on.
  const float speed = Random::Range(p["min-speed"], p["max-speed"]);
  const float spinSpeed = Random::Range(p["min-spin"], p["max-spin"]);
  const glm::vec3 v = glm::normalize(glm::vec3(0, 1, 0));
  glm::vec3 axis = glm::cross(glm::vec3(0, 0, 1), v);
  // The first cross product vanishes only for a launch direction along z; for straight up it gives
  // (-1, 0, 0).
  if (glm::length(axis) == 0.0f) axis = glm::cross(glm::vec3(-1, 0, 0), v);
  const float deviation = Random::Range(0.0f, p["deviation"]);
  // Tilts the launch away from vertical: a deviation of 25 degrees turns (0, 1, 0) into about (0,
  // 0.91, -0.42). The turn q below then picks the compass direction, and turning the axis by the
  // same q keeps it at right angles to the launch.
  const glm::vec3 dir = glm::angleAxis(glm::radians(deviation), glm::normalize(axis)) * v;
  const int spin = Random::Range(0, 360);
  const glm::quat q = glm::angleAxis(glm::radians(static_cast<float>(spin)), v);
  body.SetLinearVelocity(q * dir * speed);
  body.SetAngularVelocity(glm::normalize(q * axis) * spinSpeed);
}

// Start position of die i among n, in two columns at x = -1 and 1 with neighbours in a column 2
// apart. With n = 5, dice 0 to 2 stand at x = -1 and z = -2, 0, 2, while dice 3 and 4 stand at x =
// 1 and z = 1, -1.
glm::vec3 LayoutOffset(int n, int i) {
  const float d = 2.0f;
  switch (n) {
    case 1: return {0, 0, 0};
    case 2: return {0, 0, (i - 0.5f) * d};
    case 3: return {i / 2 == 0 ? -1.0f : 1.0f, 0, i / 2 == 1 ? 0.0f : (i - 0.5f) * d};
    case 4: return {i / 2 == 0 ? -1.0f : 1.0f, 0, (i % 2 - 0.5f) * d};
    case 5: return {i / 3 == 0 ? -1.0f : 1.0f, 0, i / 3 == 0 ? (i % 3 - 1.0f) * d : (i % 2 - 0.5f) * d};
    default: return {i / 3 == 0 ? 1.0f : -1.0f, 0, (i % 3 - 1.0f) * d};
  }
}

// Turns world up into the die's own frame, where a die lying on a face has one component near 1 or
// -1. The limit 0.995 lets a tilt of up to about 5.7 degrees pass as flat.
bool Flat(glm::quat r) {
  const glm::vec3 up = glm::inverse(r) * glm::vec3(0, 1, 0);
  return std::max({std::abs(up.x), std::abs(up.y), std::abs(up.z)}) > 0.995f;
}

// Picks the nearest sample without interpolating, from a sorted copy, so the caller's order stays.
// With 10 samples, p = 0.5 gives index 5 and p = 1 gives 9.5, cut to 9. No samples give 0.
float Percentile(std::vector<float> v, float p) {
  if (v.empty()) return 0.0f;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5f));
  return v[i];
}

// Results of one roll, or of many once merged with Add. Each die lands in exactly one of flat,
// leaning and frozen, so these three sum to dice.
struct Stats {
  std::vector<float> rest;       // seconds, per roll
  std::vector<float> sleepLag;   // seconds from last visible motion to sleep, per die
  int dice = 0, flat = 0, leaning = 0, frozen = 0, capped = 0, rolls = 0;
  double wallUs = 0;
  // Joins the raw samples instead of combining percentiles, so the merged percentiles are taken
  // over all the rolls together.
  void Add(const Stats& o) {
    rest.insert(rest.end(), o.rest.begin(), o.rest.end());
    sleepLag.insert(sleepLag.end(), o.sleepLag.begin(), o.sleepLag.end());
    dice += o.dice; flat += o.flat; leaning += o.leaning; frozen += o.frozen; capped += o.capped; rolls += o.rolls;
    wallUs += o.wallUs;
  }
  // The divisors are held at 1 or more, so a run without rolls prints zeros instead of dividing by
  // zero.
  void Print(const char* label) const {
    std::printf("%-6s rolls %5d  rest median %.2f s  p95 %.2f s  max %.2f s  | flat %.2f %%  leaning %.2f %%  frozen-tilted %.3f %%"
                "  | sleep lag median %.2f s p95 %.2f s max %.2f s | capped %d | %.0f us/roll\n",
                label, rolls, Percentile(rest, 0.5f), Percentile(rest, 0.95f), Percentile(rest, 1.0f),
                100.0 * flat / std::max(dice, 1), 100.0 * leaning / std::max(dice, 1), 100.0 * frozen / std::max(dice, 1),
                Percentile(sleepLag, 0.5f), Percentile(sleepLag, 0.95f), Percentile(sleepLag, 1.0f), capped,
                wallUs / std::max(rolls, 1));
  }
};

}  // namespace

int main(int argc, char** argv) {
  Params p;
  int rolls = 600;
  unsigned long long seed = 1;
  float scale = 1.0f;
  int onlyCount = 0;
  int block = 10;
  bool verbose = false;
  bool allocs = false;
  // Options are read as name and value pairs, so switches take a number too (--verbose 1), and a
  // last name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    if (k.rfind("--", 0) == 0) k = k.substr(2);
    const char* val = argv[i + 1];
    if (k == "rolls") rolls = std::atoi(val);
    else if (k == "seed") seed = std::strtoull(val, nullptr, 10);
    else if (k == "scale") scale = std::strtof(val, nullptr);
    else if (k == "dice") onlyCount = std::atoi(val);
    else if (k == "block") block = std::atoi(val);
    else if (k == "verbose") verbose = std::atoi(val) != 0;
    else if (k == "allocs") allocs = std::atoi(val) != 0;
    else if (p.v.count(k)) p.v[k] = std::strtof(val, nullptr);
    else {
      std::fprintf(stderr, "unknown option --%s\n", k.c_str());
      return 2;
    }
  }
  Random::InitState(seed);
  if (allocs) {
    // Set before the scene and its physics world exist, so that Bullet frees each block with the
    // function that matches its allocation. Both hooks can use std::free because it also releases
    // aligned_alloc memory.
    btAlignedAllocSetCustom(CountedBulletAlloc, std::free);
    btAlignedAllocSetCustomAligned(CountedBulletAlignedAlloc, std::free);
  }
  std::size_t stepAllocations = 0;
  std::size_t countedSteps = 0;

  Scene scene;
  // The world the dice table steps (look-ahead contacts, sub-steps near fast dice).
  PhysicsWorldDesc worldDesc = TunedPhysicsWorld();
  // The overrides go on top of the tuned description and must be in place before the world is
  // built from it.
  worldDesc.deactivationTime = p["deactivation"];
  worldDesc.maxSubSteps = static_cast<int>(p["sub-steps"]);
  worldDesc.maxTravelPerSubStep = p["travel"];
  PhysicsWorld& world = scene.AddSystem(std::make_unique<PhysicsWorld>(worldDesc));
  RollingAreaDesc areaDesc;
  areaDesc.lidHeight = p["lid"];
  areaDesc.floorMaterial = {p["floor-friction"], p["floor-restitution"], 0.0f};
  areaDesc.wallMaterial = {p["wall-friction"], p["wall-restitution"], 0.0f};
  SceneObject& area = RollingArea::Create(scene, areaDesc);
  // Only the ground plan is scaled; the vertical scale stays 1, so the lid option keeps its
  // meaning at each scale.
  area.transform().SetLocalScale({scale, 1.0f, scale});

  DieGeometryDesc geometry;
  geometry.rounding = p["rounding"];
  geometry.hullMargin = p["margin"];
  const DieHull hull = BuildDieHull(geometry);
  RigidBodyDesc bodyDesc;
  bodyDesc.linearDamping = p["lin-damping"];
  bodyDesc.angularDamping = p["ang-damping"];
  bodyDesc.linearSleepThreshold = p["lin-sleep"];
  bodyDesc.angularSleepThreshold = p["ang-sleep"];
  std::vector<SceneObject*> dice;
  std::vector<Collider*> colliders;
  // The six dice are made once and switched on as needed, which keeps object creation out of the
  // measured steps. The colliders list has the same order as dice, since the contact checks below
  // use one index for both.
  for (int i = 0; i < 6; ++i) {
    SceneObject& die = scene.CreateObject("die" + std::to_string(i));
    die.AddComponent<RigidBody>(bodyDesc);
    MeshColliderDesc c;
    c.points = hull.points;
    c.margin = hull.margin;
    c.material = {p["friction"], p["restitution"], 0.0f};
    colliders.push_back(&die.AddComponent<MeshCollider>(c));
    die.SetActive(false);
    dice.push_back(&die);
  }
  Collider& floor = scene.Require("RollingFloor").RequireComponent<Collider>();
  std::printf("hull points %zu, margin %.3f\n", hull.points.size(), hull.margin);

  const glm::vec3 spawn(0, 0.5f, 0);
  const glm::quat layoutRotation(0.5f, -0.5f, 0.5f, -0.5f);  // (x, y, z, w) = (-0.5, 0.5, -0.5, 0.5)
  std::map<int, Stats> byCount;
  int count = 0;
  for (int roll = 0; roll < rolls; ++roll) {
    // Without a fixed count, the number of dice goes up by one each block and starts over after
    // six. With blocks of 10, roll 25 has 25 / 10 = 2, so 3 dice, and roll 60 is back to one.
    const int wanted = onlyCount ? onlyCount : 1 + (roll / block) % 6;
    // Dice are laid out again only when their number changes; otherwise the next throw starts from
    // wherever the last one left them.
    if (wanted != count) {
      count = wanted;
      for (int i = 0; i < 6; ++i) dice[i]->SetActive(i < count);
      for (int i = 0; i < count; ++i) {
        RigidBody& b = dice[i]->RequireComponent<RigidBody>();
        b.SetPose(spawn + LayoutOffset(count, i), layoutRotation);
        b.SetLinearVelocity({0, 0, 0});
        b.SetAngularVelocity({0, 0, 0});
      }
    }
    for (int i = 0; i < count; ++i) Throw(dice[i]->RequireComponent<RigidBody>(), p);

    Stats s;
    s.rolls = 1;
    // Per die, the last step with visible motion and the first step of its current sleep, with -1
    // meaning awake. Their difference is the sleep lag.
    std::vector<int> lastMoving(count, 0);
    std::vector<int> asleepSince(count, -1);
    // Adds up the steps with every die asleep, not necessarily in a row: a die that wakes in
    // between does not reset it.
    int restCount = 0;
    int steps = 0;
    const auto start = std::chrono::steady_clock::now();
    // The step limit ends a roll that does not come to rest; such a roll is counted as capped.
    for (int j = 0; j < 2000; ++j) {
      const std::size_t before = gAllocations;
      scene.StepPhysics();
      // With the default block this skips the first 60 rolls. A shorter run counts no steps, and
      // the summary then prints 0.
      if (roll >= 6 * block) {  // every dice count has run once: pools and lists have grown
        stepAllocations += gAllocations - before;
        ++countedSteps;
      }
      steps = j + 1;
      bool all = true;
      for (int i = 0; i < count; ++i) {
        RigidBody& b = dice[i]->RequireComponent<RigidBody>();
        const bool asleep = b.IsSleeping();
        if (!asleep && (glm::length(b.LinearVelocity()) > 0.05f || glm::length(b.AngularVelocity()) > 0.1f))
          lastMoving[i] = j;
        if (asleep && asleepSince[i] < 0) asleepSince[i] = j;
        // Waking clears the mark, so the lag runs to the start of the final sleep. A die asleep at
        // step 110, awake at 115 and asleep again at 120 is marked 120.
        if (!asleep) asleepSince[i] = -1;
        all = all && asleep;
      }
      if (all && ++restCount == 3) break;
    }
    s.wallUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (restCount < 3) s.capped = 1;
    // A capped roll is included with all its 2000 steps, so it pulls the upper percentiles and the
    // maximum up.
    s.rest.push_back(steps * Scene::kFixedStep);
    for (int i = 0; i < count; ++i) {
      ++s.dice;
      // A die still awake at the end has no sleep step, so it adds no sample and the list can be
      // shorter than the number of dice.
      if (asleepSince[i] >= 0) s.sleepLag.push_back((asleepSince[i] - lastMoving[i]) * Scene::kFixedStep);
      if (Flat(dice[i]->transform().Rotation())) {
        ++s.flat;
        continue;
      }
      bool leaning = false;
      // A tilted die that touches another die or a wall may be propped up by it, so it is counted
      // apart from one that stands tilted with neither in contact.
      for (int k = 0; k < count; ++k)
        if (k != i && world.AreTouching(*colliders[i], *colliders[k])) leaning = true;
      for (const char* wall : {"RollingWallTop", "RollingWallBottom", "RollingWallLeft", "RollingWallRight"})
        if (world.AreTouching(*colliders[i], scene.Require(wall).RequireComponent<Collider>())) leaning = true;
      (void)floor;
      if (leaning) {
        ++s.leaning;
        continue;
      }
      // Tilted with no die or wall in contact. Sleep is not checked here, so a die from a capped
      // roll can be counted as well.
      ++s.frozen;
      if (verbose) {
        const glm::vec3 up = glm::inverse(dice[i]->transform().Rotation()) * glm::vec3(0, 1, 0);
        // Rounding can push the largest component just above 1, where acos has no result, hence
        // the cap at 1.
        const float tilt = glm::degrees(std::acos(std::min(1.0f, std::max({std::abs(up.x), std::abs(up.y), std::abs(up.z)}))));
        RigidBody& b = dice[i]->RequireComponent<RigidBody>();
        // The same tilt taken from the body's own pose, printed so it can be compared with the one
        // from the object's transform below.
        const glm::vec3 bodyUp = glm::inverse(b.Rotation()) * glm::vec3(0, 1, 0);
        std::printf("  body tilt %.1f deg at y %.3f\n",
                    glm::degrees(std::acos(std::min(1.0f, std::max({std::abs(bodyUp.x), std::abs(bodyUp.y), std::abs(bodyUp.z)})))),
                    b.Position().y);
        // Wakes the die and steps on to see whether it would still fall over. The extra steps run
        // in the same world, so dice checked later and the following throws start from the changed
        // state, and a verbose run can give other figures than a quiet one.
        b.WakeUp();
        const glm::quat before = dice[i]->transform().Rotation();
        for (int k = 0; k < 100; ++k) world.PhysicsStep(Scene::kFixedStep);
        // Angle between the two rotations. The absolute value is needed because q and -q are the
        // same rotation; a dot product of 0.966 gives 2 * 15 = 30 degrees.
        const float turned = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(before, dice[i]->transform().Rotation())))));
        std::printf("  roll %d die %d tilted %.1f deg at y %.3f, asleep since step %d of %d; woken it turns %.1f deg%s\n", roll, i,
                    tilt, dice[i]->transform().Position().y, asleepSince[i], steps, turned,
                    Flat(dice[i]->transform().Rotation()) ? " and lands flat" : "");
      }
    }
    byCount[count].Add(s);
  }
  Stats all;
  // The map is ordered by key, so the lines come out by rising dice count, and counts that were
  // not rolled have no line.
  for (auto& [n, s] : byCount) {
    all.Add(s);
    s.Print((std::to_string(n) + " dice").c_str());
  }
  all.Print("all");
  if (allocs)
    std::printf("heap allocations per step after warm-up: %.4f (%zu in %zu steps)\n",
                countedSteps ? static_cast<double>(stepAllocations) / countedSteps : 0.0, stepAllocations, countedSteps);
  return 0;
}
