/*
 * Turns a die object to known orientations and checks what is read from it. DieSides finds the
 * side whose normal points nearest up or down, and that reading becomes the die's roll result.
 * DieFixture supplies a resting six-sided die, while the tests set its rotation and rolling state
 * by hand instead of simulating a throw. Later tests cover when a result is cached, what an
 * inactive object returns, and how sprite and text components follow a side.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

#include "engine/Die.h"
#include "engine/DieResult.h"
#include "engine/DieSideAwareSprite.h"
#include "engine/DieSideAwareTextDie.h"
#include "engine/DieGeometry.h"
#include "engine/DieSides.h"
#include "platform/host/Scene.h"

namespace tumbo {
namespace {

glm::quat About(glm::vec3 axis, float degrees) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

class TestDie final : public Die {
 public:
  void Roll() override { SetIsRolling(true); }
};

// A die object with the standard six sides, resting (not rolling).
struct DieFixture {
  // Members initialise in declaration order, and the later ones depend on the earlier: the scene
  // creates the object, the object holds the sides, and AddDie needs both.
  Scene scene;
  SceneObject& object = scene.CreateObject("Die");
  DieSides& sides = object.AddComponent<DieSides>();
  TestDie& die;

  DieFixture() : die(AddDie(object, sides)) {}
  static TestDie& AddDie(SceneObject& o, DieSides& s) {
    s.SetSides(DieSides::SixSidedLayout());
    return o.AddComponent<TestDie>();
  }
  void Turn(glm::quat r) { object.transform().SetRotation(r); }
  int Face() const { return die.GetRollResult()->Value(0); }
};

// Rotation that brings the face with outward normal `n` to the top.
glm::quat FaceUp(glm::vec3 n) {
  // Normals along y are handled first because their cross product with up is zero and gives no
  // axis. The last case turns exactly 90 degrees, so it suits only horizontal normals: for (1, 0,
  // 0) the axis is (0, 0, 1), and a quarter turn about it takes +x to +y.
  if (n.y > 0.5f) return glm::quat(1, 0, 0, 0);
  if (n.y < -0.5f) return About({1, 0, 0}, 180);
  glm::vec3 axis = glm::cross(n, glm::vec3(0, 1, 0));
  return About(axis, 90);
}

TEST(DieSides, TiltWithinFiveDegreesIsExactSixIsNotForEveryFace) {
  DieFixture f;
  for (int i = 0; i < 6; ++i) {
    const DieSide& side = f.sides.GetDieSide(i);
    // Tilt about a horizontal axis, after the face is brought up.
    struct Case {
      float degrees;
      bool exact;
    };
    // Five degrees still counts as exact and six does not, in both directions. Forty stays below
    // the 45 degrees at which a neighbouring face would be equally close, so the closest side must
    // not change.
    for (Case c : {Case{0.0f, true}, Case{5.0f, true}, Case{-5.0f, true}, Case{6.0f, false}, Case{-6.0f, false},
                   Case{40.0f, false}}) {
      for (glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)}) {
        f.Turn(About(axis, c.degrees) * FaceUp(side.normal()));
        DieSideMatchInfo info = f.sides.GetDieSideMatchInfo();
        // Compares addresses: the match must point at the element DieSides holds, not at an equal
        // copy.
        ASSERT_EQ(info.closestMatch, &side) << "face " << side.values[0] << " tilt " << c.degrees;
        EXPECT_EQ(info.isExactMatch, c.exact) << "face " << side.values[0] << " tilt " << c.degrees;
      }
    }
  }
}

TEST(DieSides, EdgeBalanceReadsTheEarlierSideNotExact) {
  // Reading direction exactly halfway between two normals: both cosines are equal.
  const float s = std::sqrt(0.5f);
  // Both orders are tried to show that position in the list decides the tie, not the value: 7 wins
  // when listed first, 8 after the swap. Both normals are 45 degrees from up, far outside the
  // exact limit.
  for (bool swapped : {false, true}) {
    DieFixture f;
    std::vector<DieSide> sides = {DieSide({s, s, 0}, {}, {7}), DieSide({-s, s, 0}, {}, {8})};
    if (swapped) std::swap(sides[0], sides[1]);
    int first = sides[0].values[0];
    f.sides.SetSides(sides);
    DieSideMatchInfo info = f.sides.GetDieSideMatchInfo();
    ASSERT_NE(info.closestMatch, nullptr);
    EXPECT_EQ(info.closestMatch->values[0], first);
    EXPECT_FALSE(info.isExactMatch);
  }
}

TEST(DieSides, BottomMatchingReadsTheFaceDown) {
  DieFixture f;
  f.sides.SetMatchType(MatchType::MATCH_BOTTOM_SIDE);
  f.Turn(About({0, 0, 1}, -90));  // +x (face 1) down, -x (face 6) up
  DieSideMatchInfo info = f.sides.GetDieSideMatchInfo();
  EXPECT_EQ(info.closestMatch->values[0], 1);
  EXPECT_TRUE(info.isExactMatch);
  f.sides.SetMatchType(MatchType::MATCH_TOP_SIDE);
  EXPECT_EQ(f.sides.GetDieSideMatchInfo().closestMatch->values[0], 6);
}

TEST(DieSides, SixSidedLayoutMatchesTheDieModel) {
  std::vector<DieSide> sides = DieSides::SixSidedLayout();
  ASSERT_EQ(sides.size(), DieFaces().size());
  for (std::size_t i = 0; i < sides.size(); ++i) {
    EXPECT_EQ(sides[i].values, std::vector<std::int32_t>{DieFaces()[i].value});
    EXPECT_EQ(sides[i].normal(), DieFaces()[i].normal) << "face " << DieFaces()[i].value;
    EXPECT_EQ(sides[i].centerPoint(), 0.5f * DieFaces()[i].normal);
  }
  // Opposite faces sum to 7.
  for (const DieSide& a : sides) {
    for (const DieSide& b : sides) {
      // The normals lie along the axes, so their dot products are 1, 0 or -1 and this selects only
      // opposite faces.
      if (glm::dot(a.normal(), b.normal()) < -0.5f) {
        EXPECT_EQ(a.values[0] + b.values[0], 7);
      }
    }
  }
}

TEST(DieSides, NoSidesReadsNothing) {
  DieFixture f;
  // Passing nullopt removes the fixture's six sides. The match then has a null closestMatch, which
  // a caller must test before reading values.
  f.sides.SetSides(std::nullopt);
  EXPECT_EQ(f.sides.dieSideCount(), 0);
  DieSideMatchInfo info = f.sides.GetDieSideMatchInfo();
  EXPECT_EQ(info.closestMatch, nullptr);
  EXPECT_FALSE(info.isExactMatch);
}

TEST(DieSides, WorldRotationForPutsEachSideUpOrDown) {
  DieFixture f;
  for (MatchType type : {MatchType::MATCH_TOP_SIDE, MatchType::MATCH_BOTTOM_SIDE}) {
    f.sides.SetMatchType(type);
    for (int i = 0; i < 6; ++i) {
      // A different skewed start for each side, from 37 to 222 degrees, shows that the returned
      // rotation works from an arbitrary pose. It replaces the current rotation rather than adding
      // to it.
      f.Turn(About({0.3f, 1.0f, -0.7f}, 37.0f * static_cast<float>(i + 1)));
      f.Turn(f.sides.GetWorldRotationFor(i));
      DieSideMatchInfo info = f.sides.GetDieSideMatchInfo();
      EXPECT_EQ(info.closestMatch, &f.sides.GetDieSide(i)) << "side " << i;
      EXPECT_TRUE(info.isExactMatch) << "side " << i;
    }
  }
  // A tilted up vector: the side's normal ends along it.
  f.sides.SetMatchType(MatchType::MATCH_TOP_SIDE);
  glm::vec3 up = glm::normalize(glm::vec3(1, 1, 0));
  f.Turn(f.sides.GetWorldRotationFor(1, up));
  glm::vec3 n = f.object.transform().TransformDirection(f.sides.GetDieSide(1).normal());
  EXPECT_NEAR(glm::dot(n, up), 1.0f, 1e-5f) << glm::to_string(n);
}

TEST(DieSide, ValuesAsStringJoinsAndCachesUntilDirtied) {
  DieSide side({0, 1, 0}, {0, 0.5f, 0}, {1, 2});
  EXPECT_EQ(side.ValuesAsString(), "1,2");
  // Writing to values directly leaves the joined string stale, so code that edits them must call
  // DirtyStringCache() before the next read.
  side.values = {5};
  EXPECT_EQ(side.ValuesAsString(), "1,2");  // cached
  side.DirtyStringCache();
  EXPECT_EQ(side.ValuesAsString(), "5");
  EXPECT_EQ(side.centerPoint(), glm::vec3(0, 0.5f, 0));
}

TEST(ARollable, RollingTwiceRaisesBeginOnceAndEndCachesTheReading) {
  DieFixture f;
  int begins = 0, ends = 0, cleared = 0;
  f.die.OnRollBegin.Add([&](ARollable&) { ++begins; });
  f.die.OnRollEnd.Add([&](ARollable& r) {
    ++ends;
    EXPECT_TRUE(r.HasEndResult());  // fixed before the event
  });
  f.die.OnEndResultCleared.Add([&](ARollable&) { ++cleared; });

  f.die.SetIsRolling(true);
  // Setting the state it already has raises no event, and the same holds for the doubled stop
  // below.
  f.die.SetIsRolling(true);
  EXPECT_EQ(begins, 1);
  EXPECT_FALSE(f.die.HasEndResult());
  // The die lies flat with face 4 up, so only the rolling state can make this reading inexact.
  EXPECT_FALSE(f.die.GetRollResult()->isExact()) << "a die read while rolling is never exact";

  f.die.SetIsRolling(false);
  f.die.SetIsRolling(false);
  EXPECT_EQ(ends, 1);
  ASSERT_TRUE(f.die.HasEndResult());
  EXPECT_TRUE(f.die.GetRollResult()->isExact());
  EXPECT_EQ(f.Face(), 4);
  f.Turn(FaceUp({1, 0, 0}));
  EXPECT_EQ(f.Face(), 4) << "the cached result stays until the next roll";

  f.die.ClearEndResult();
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(f.die.HasEndResult());
}

TEST(ARollable, ResultAfterRefreshIsReadAnewEachTimeAndNotCached) {
  DieFixture f;
  f.die.SetIsRolling(true);
  f.die.SetIsRolling(false);
  // Drops the result fixed when the roll ended. From here the readings follow the object, 4, then
  // 2, then 5, and none of them is stored.
  f.die.RefreshEndResult();
  EXPECT_EQ(f.Face(), 4);
  f.Turn(FaceUp({0, 0, 1}));
  EXPECT_EQ(f.Face(), 2);
  f.Turn(FaceUp({0, 0, -1}));
  EXPECT_EQ(f.Face(), 5);
  EXPECT_FALSE(f.die.HasEndResult());
}

TEST(Die, InactiveObjectReadsTheSharedNullResult) {
  DieFixture f;
  f.object.SetActive(false);
  RollResultPtr result = f.die.GetRollResult();
  // The shared object itself must come back. It counts no values, yet Value(0) still answers 0
  // instead of failing.
  EXPECT_EQ(result, NullResult::DEFAULT());
  EXPECT_EQ(result->Value(0), 0);
  EXPECT_EQ(result->valuesAsString(), "0");
  EXPECT_EQ(result->valueCount(), 0);
  EXPECT_FALSE(result->isExact());
}

TEST(Die, ResultCarriesTheSideValues) {
  DieFixture f;
  f.sides.SetSides(std::vector<DieSide>{DieSide({0, 1, 0}, {}, {3, 9}), DieSide({0, -1, 0}, {}, {4, 1})}, 2);
  RollResultPtr r = f.die.GetRollResult();
  EXPECT_EQ(r->valueCount(), 2);
  EXPECT_EQ(r->Value(1), 9);
  EXPECT_EQ(r->valuesAsString(), "3,9");
  EXPECT_DEATH((void)r->Value(2), "value index 2 outside");
}

TEST(DieSideAware, SpriteAndTextFollowTheSide) {
  Scene scene;
  auto& o = scene.CreateObject("Deco");
  auto& sprite = o.AddComponent<DieSideAwareSprite>();
  auto& text = o.AddComponent<DieSideAwareTextDie>();
  DieSide six({0, 1, 0}, {}, {6});
  sprite.SetDieSide(0, six);
  EXPECT_EQ(sprite.shownSprite, -1) << "no sprites: nothing changes";
  // The side's value is the index: 6 picks sprites[6], which is 16. Seven sprites cover values 0
  // to 6, so 7 is out of range, and a side without values gives no index; both keep the last
  // sprite.
  sprite.sprites = {10, 11, 12, 13, 14, 15, 16};
  sprite.SetDieSide(0, six);
  EXPECT_EQ(sprite.shownSprite, 16);
  sprite.SetDieSide(0, DieSide({0, 1, 0}, {}, {7}));
  EXPECT_EQ(sprite.shownSprite, 16) << "value beyond the sprites: unchanged";
  sprite.SetDieSide(0, DieSide({0, 1, 0}, {}, {}));
  EXPECT_EQ(sprite.shownSprite, 16);

  text.SetDieSide(0, six);
  EXPECT_FALSE(text.label.has_value()) << "no label: nothing to set";
  text.label = "";
  text.SetDieSide(0, DieSide({0, 1, 0}, {}, {1, 2}));
  EXPECT_EQ(*text.label, "1,2");
}

}  // namespace
}  // namespace tumbo
