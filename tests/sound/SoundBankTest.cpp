// The synthesized sounds and the floor classes; the impacts found in simple shown motions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "look/Floors.h"
#include "platform/render/Material.h"
#include "sound/FloorSounds.h"
#include "sound/ImpactDetector.h"
#include "sound/SoundBank.h"

namespace tumbo {
namespace {

// Share of the energy of a clip's first 10 ms (the hit itself) in its first differences: rises
// with its brightness.
double Brightness(const AudioClip& clip) {
  double all = 0.0, diff = 0.0;
  // Starts at 1 because each step needs the sample before it. A constant level gives 0, while
  // samples flipping between 1 and -1 give 4, since each difference is 2 and its square is 4
  // against an energy of 1.
  for (std::size_t i = 1; i < std::min<std::size_t>(clip.samples.size(), 480); ++i) {
    all += clip.samples[i] * clip.samples[i];
    const double d = clip.samples[i] - clip.samples[i - 1];
    diff += d * d;
  }
  // A silent or empty clip yields 0 and avoids a division by zero.
  return all > 0.0 ? diff / all : 0.0;
}

// The set collects the class of each listed floor, so its size reaches the class count only if no
// class is left without a floor. The lookup returns an empty result for an unknown name, and the
// last check shows that it heeds upper and lower case.
TEST(FloorSounds, EveryFloorOfTheListHasAClassAndEachClassIsUsed) {
  std::set<SurfaceClass> used;
  ASSERT_EQ(FloorSettings().size(), 24u);
  for (const FloorSetting& floor : FloorSettings()) {
    auto cls = FloorClassOf(floor.material->Name());
    ASSERT_TRUE(cls) << floor.material->Name();
    used.insert(*cls);
  }
  EXPECT_EQ(used.size(), static_cast<std::size_t>(kFloorClassCount));
  EXPECT_EQ(FloorClassOf("WoodHard"), SurfaceClass::Wood);
  EXPECT_EQ(FloorClassOf("Felt"), SurfaceClass::Soft);
  EXPECT_EQ(FloorClassOf("Marble"), SurfaceClass::Hard);
  EXPECT_EQ(FloorClassOf("DiamondPlate"), SurfaceClass::Metal);
  EXPECT_FALSE(FloorClassOf("woodhard")) << "names are the materials' own";
}

TEST(SoundBank, EveryClipIsMadeBoundedAndEndsInSilence) {
  auto bank = SoundBank::Generate();
  // An ASSERT inside this lambda ends only the current call, so the loops go on to the remaining
  // clips after a failure. Every clip must reach full scale to within 0.0001, whatever its layer.
  auto check = [](const AudioClip& clip, const char* what) {
    ASSERT_GT(clip.samples.size(), 1000u) << what;
    EXPECT_NEAR(clip.Peak(), 1.0f, 1e-4f) << what;
    for (float s : clip.samples) ASSERT_TRUE(std::isfinite(s)) << what;
  };
  for (const auto& layers : bank->rings)
    for (const auto& variants : layers)
      for (const AudioClip& clip : variants) {
        check(clip, "ring");
        EXPECT_EQ(clip.samples.back(), 0.0f) << "a one-shot fades to zero";
      }
  for (const auto& layers : bank->surfaces)
    for (const auto& variants : layers)
      for (const AudioClip& clip : variants) check(clip, "surface");
  for (const AudioClip& rasp : bank->rasps) {
    check(rasp, "rasp");
    EXPECT_NEAR(rasp.Seconds(), 1.0f, 1e-3f);
  }
  // Generates a second bank and compares one clip sample for sample, so any randomness in the
  // synthesis has to be seeded the same way each time.
  EXPECT_EQ(SoundBank::Generate()->rings[0][0][0].samples, bank->rings[0][0][0].samples) << "the same on every run";
}

TEST(SoundBank, EachPartMadeAloneIsTheWholeBanksAndTouchesNoOther) {
  const auto whole = SoundBank::Generate();
  // Made last to first, each into a bank of its own: a part depends on no other.
  for (int part = SoundBank::kParts - 1; part >= 0; --part) {
    SCOPED_TRACE(part);
    SoundBank alone;
    alone.Make(part);
    std::size_t made = 0;
    // Clips that belong to the part must equal those of the whole bank exactly, and all others
    // must still be empty, which shows that Make wrote nothing outside its part.
    auto compare = [&](const AudioClip& mine, const AudioClip& theirs, bool inPart) {
      if (inPart) {
        EXPECT_EQ(mine.samples, theirs.samples);
        ++made;
      } else {
        EXPECT_TRUE(mine.samples.empty());
      }
    };
    for (int m = 0; m < kDieMaterialCount; ++m)
      for (int l = 0; l < SoundBank::kLayers; ++l)
        for (int v = 0; v < SoundBank::kVariants; ++v)
          compare(alone.rings[m][l][v], whole->rings[m][l][v], part == SoundBank::RingPart(m));
    for (int s = 0; s < kSurfaceClassCount; ++s)
      for (int l = 0; l < SoundBank::kLayers; ++l)
        for (int v = 0; v < SoundBank::kVariants; ++v)
          compare(alone.surfaces[s][l][v], whole->surfaces[s][l][v],
                  part == SoundBank::SurfacePart(static_cast<SurfaceClass>(s)));
    for (int f = 0; f < kFloorClassCount; ++f)
      compare(alone.rasps[f], whole->rasps[f], part == SoundBank::RaspPart(static_cast<SurfaceClass>(f)));
    // Guards against a part number that matches no clip: the comparisons above would then find
    // only empty clips and pass without testing anything.
    EXPECT_GE(made, 1u);
  }
}

TEST(SoundBank, HarderHitsAreBrighterAndGlassRingsLongestAndHighest) {
  auto bank = SoundBank::Generate();
  constexpr int kTop = SoundBank::kLayers - 1;
  // Compares the hardest layer with the softest, using the first variant of each. The factor of
  // 1.5 asks for a clear difference, not just a measurable one.
  for (int s = 0; s < kSurfaceClassCount; ++s)
    EXPECT_GT(Brightness(bank->surfaces[s][kTop][0]), 1.5 * Brightness(bank->surfaces[s][0][0])) << "surface " << s;
  for (int m = 0; m < kDieMaterialCount; ++m)
    EXPECT_GT(Brightness(bank->rings[m][kTop][0]), 1.5 * Brightness(bank->rings[m][0][0])) << "material " << m;
  // Material 2 is the glass of the test's name, held against material 0 in the same layer and
  // variant, so only the material differs.
  EXPECT_GT(bank->rings[2][2][0].Seconds(), bank->rings[0][2][0].Seconds());
  EXPECT_GT(Brightness(bank->rings[2][2][0]), Brightness(bank->rings[0][2][0]));
  // Cloth is dull, stone bright.
  EXPECT_LT(Brightness(bank->surfaces[1][2][0]), Brightness(bank->surfaces[0][2][0]));
  EXPECT_GT(Brightness(bank->surfaces[2][2][0]), Brightness(bank->surfaces[0][2][0]));
}

// A die falling flat from `height` under gravity, stopped by the floor and lying there.
std::vector<ShownPose> Drop(float height, int restFrames) {
  const NaturalnessScene scene;
  std::vector<ShownPose> frames;
  // y is the height of the die's centre, so adding the half extent puts its underside exactly
  // `height` above the floor.
  float y = height + scene.halfExtent, v = 0.0f;
  for (int f = 0; f < 200; ++f) {
    // The speed is updated before the position, so each frame moves at its new speed. The landing
    // speed therefore comes close to the exact value without matching it, which is why the drop
    // test allows a margin.
    v -= 9.81f * scene.step;
    y += v * scene.step;
    if (y <= scene.halfExtent) {
      // The landing pose is clamped to the floor and repeated restFrames times, so the die stops
      // dead with no bounce. With restFrames at 0 the landing would not be shown at all.
      y = scene.halfExtent;
      for (int r = 0; r < restFrames; ++r) frames.push_back({{0.0f, y, 0.0f}, {1, 0, 0, 0}});
      break;
    }
    frames.push_back({{0.0f, y, 0.0f}, {1, 0, 0, 0}});
  }
  return frames;
}

std::vector<ImpactEvent> Feed(ImpactDetector& detector, const std::vector<ShownPose>& frames, int die = 0,
                              std::vector<float>* slides = nullptr) {
  std::vector<ImpactEvent> events;
  for (const ShownPose& pose : frames) {
    // Both arrays are fresh for each frame with only the chosen die marked as shown. The motion
    // from frame to frame is remembered by the detector, so a second call with the same detector
    // carries on from the first unless it is reset.
    std::array<bool, ImpactDetector::kMaxDice> shown{};
    std::array<ShownPose, ImpactDetector::kMaxDice> poses{};
    shown[static_cast<std::size_t>(die)] = true;
    poses[static_cast<std::size_t>(die)] = pose;
    std::array<float, ImpactDetector::kMaxDice> slide{};
    detector.Feed(shown, poses, events, slide);
    if (slides) slides->push_back(slide[static_cast<std::size_t>(die)]);
  }
  return events;
}

TEST(ImpactDetector, ADropLandsOnceWithItsSpeedAndRestingIsSilent) {
  struct Case {
    float height;
    std::size_t impacts;
  } cases[] = {{1.0f, 1}, {3.0f, 1}, {0.005f, 0}};  // the last: a micro-bounce
  for (const Case& c : cases) {
    ImpactDetector detector{NaturalnessScene{}};
    // The hundred frames at rest follow the landing, so a detector that kept reporting a lying die
    // would exceed the expected count.
    const auto events = Feed(detector, Drop(c.height, 100));
    ASSERT_EQ(events.size(), c.impacts) << "height " << c.height;
    if (c.impacts == 0) continue;
    EXPECT_EQ(events[0].surface, ImpactSurface::Floor);
    // Free fall from height h lands at sqrt(2gh): about 4.43 units per second from 1 and 7.67 from
    // 3. The micro-bounce would reach only about 0.31 and must go unreported.
    const float expected = std::sqrt(2.0f * 9.81f * c.height);
    EXPECT_NEAR(events[0].speed, expected, 0.2f * expected) << "height " << c.height;
  }
}

TEST(ImpactDetector, ASlidingDieRaspsAndAJumpAfterAResetIsNoImpact) {
  const NaturalnessScene scene;
  std::vector<ShownPose> slide;
  for (int f = 0; f < 20; ++f) slide.push_back({{0.1f * f, scene.halfExtent, 0.0f}, {1, 0, 0, 0}});
  ImpactDetector detector{scene};
  std::vector<float> speeds;
  // Uses die 2, so the slide speed has to come back in that die's own slot. Its underside stays at
  // floor level throughout, so the motion counts as sliding and gives no impact.
  EXPECT_TRUE(Feed(detector, slide, 2, &speeds).empty());
  EXPECT_NEAR(speeds.back(), 0.1f / scene.step, 0.01f) << "five units per second along the floor";

  // A die put back high above the floor (a new roll) and shown falling is a fresh start.
  detector.Reset(2);
  // The slide ended at x = 1.9 and the fall starts at x = 0, high above the floor. Without the
  // reset that jump would look like motion within a single frame; with it, only the landing is
  // counted.
  std::vector<ShownPose> fall = Drop(2.0f, 5);
  EXPECT_EQ(Feed(detector, fall, 2).size(), 1u);
}

// The meeting is reported once for the pair, from die 0 with die 1 as the other, and not again
// from the other side. The frames after the contact, with both dice still, must add nothing.
TEST(ImpactDetector, TwoDiceMeetingHeadOnMakeOneDieImpact) {
  const NaturalnessScene scene;
  ImpactDetector detector{scene};
  std::vector<ImpactEvent> events;
  for (int f = 0; f < 12; ++f) {
    // Each closes in at 5 units per second until the boxes touch at frame 7, then both stop.
    const float x = std::max(0.5f, 1.2f - 0.1f * f);
    std::array<bool, ImpactDetector::kMaxDice> shown{true, true};
    std::array<ShownPose, ImpactDetector::kMaxDice> poses{};
    // Both dice hang two units above the floor, which rules out a floor impact. Each moves 0.1 per
    // frame at 5 units per second, so they close at 10, the speed expected below.
    poses[0] = {{-x, scene.halfExtent + 2.0f, 0.0f}, {1, 0, 0, 0}};
    poses[1] = {{x, scene.halfExtent + 2.0f, 0.0f}, {1, 0, 0, 0}};
    std::array<float, ImpactDetector::kMaxDice> slide{};
    detector.Feed(shown, poses, events, slide);
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].surface, ImpactSurface::Die);
  EXPECT_EQ(events[0].otherDie, 1);
  EXPECT_NEAR(events[0].speed, 10.0f, 0.5f) << "relative speed";
}

}  // namespace
}  // namespace tumbo
