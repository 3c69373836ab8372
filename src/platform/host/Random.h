#pragma once
// Random sources. Both map generator output to numbers themselves, so a seed gives the same
// sequence with every standard library.

#include <cstdint>

namespace tumbo {

/// 64 bits from the operating system's entropy source: the seed of a generator when no seed is
/// given, so every process rolls differently.
std::uint64_t EntropySeed();

/// A small, fast seeded generator (PCG32). Also what the dice table and the colour randomizer use
/// as their own generators.
class Rng {
 public:
  explicit Rng(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(std::uint64_t seed);
  /// Uniform 32-bit output.
  std::uint32_t NextU32();
  /// Uniform non-negative 31-bit whole number.
  std::int32_t Next() { return static_cast<std::int32_t>(NextU32() >> 1); }
  /// Uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive);
  /// Uniform double in [0, 1).
  double NextDouble();
  /// Uniform float in [0, 1], both ends included.
  float NextFloatInclusive();

 private:
  std::uint64_t _state = 0;
  std::uint64_t _inc = 0;
};

/// The engine's global random source (what the physics throws use). The app seeds it from --seed
/// or from EntropySeed(); until then it starts from a fixed seed.
class Random {
 public:
  static void InitState(std::uint64_t seed);
  /// Uniform float in [0, 1], both ends included.
  static float Value();
  /// Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  /// Uniform whole number in [minInclusive, maxExclusive).
  static int Range(int minInclusive, int maxExclusive);
  static Rng& Generator();
  /// A second stream for what only shows (confetti): seeded with the global source, so a seeded
  /// run shows the same, but apart from it, so drawing from it never changes a throw.
  static Rng& Cosmetic();
};

}  // namespace tumbo
