/*
 * Checks that equal seeds repeat a sequence and that drawn numbers stay inside their ranges, for
 * Rng objects and for the static Random.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/host/Random.h"

namespace tumbo {
namespace {

TEST(Random, SameSeedSameSequence) {
  Rng a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    auto x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
  Random::InitState(7);
  float first = Random::Value();
  Random::InitState(7);
  EXPECT_EQ(Random::Value(), first);
}

TEST(Random, RangesStayInsideTheirBoundsAndCoverThem) {
  Rng rng(1);
  std::array<int, 6> counts{};
  for (int i = 0; i < 60000; ++i) {
    int v = rng.Next(1, 7);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 7);
    ++counts[static_cast<std::size_t>(v - 1)];
    double d = rng.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    ASSERT_GE(rng.Next(), 0);
    float f = Random::Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
  }
  // Six equally likely values over 60000 draws average 10000 each with a standard deviation of
  // about 91, so 500 leaves more than five deviations. The fixed seed repeats the same counts.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
  EXPECT_EQ(rng.Next(5, 5), 5) << "an empty range gives its lower end";
}

}  // namespace
}  // namespace tumbo
