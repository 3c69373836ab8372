/*
 * Turns a 64-bit seed into repeatable numbers: the int, float and double mappings all draw on one
 * 32-bit step, which also advances the generator's state. Two process-wide generators are built on
 * first use from fixed seeds, and InitState reseeds both from one value. Draws take no lock, so
 * two threads must not use a generator at once.
 */
#include "platform/host/Random.h"

#ifdef __EMSCRIPTEN__
#include <unistd.h>
#else
#include <sys/random.h>
#endif

#include <cerrno>
#include <chrono>
#include <random>

namespace tumbo {

#ifdef __EMSCRIPTEN__
// The browser's crypto.getRandomValues, through getentropy.
std::uint64_t EntropySeed() {
  std::uint64_t seed = 0;
  if (::getentropy(&seed, sizeof seed) != 0) {
    std::random_device device;
    seed = (static_cast<std::uint64_t>(device()) << 32u) ^ device() ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return seed;
}
#else
std::uint64_t EntropySeed() {
  std::uint64_t seed = 0;
  auto* out = reinterpret_cast<unsigned char*>(&seed);
  std::size_t got = 0;
  // getrandom may be interrupted or return fewer bytes than asked, so the loop goes on from `got`
  // until all eight are filled.
  while (got < sizeof seed) {
    ssize_t n = ::getrandom(out + got, sizeof seed - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // No getrandom (very old kernel, seccomp): the library's device, mixed with the clock.
      std::random_device device;
      seed = (static_cast<std::uint64_t>(device()) << 32u) ^ device() ^
             static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
      break;
    }
  }
  return seed;
}
#endif

void Rng::Seed(std::uint64_t seed) {
  _state = 0;
  // An odd increment lets the state run through all 2^64 values. The shift drops the seed's top
  // bit, which still reaches the state below.
  _inc = (seed << 1u) | 1u;
  NextU32();
  _state += seed ^ 0x9e3779b97f4a7c15ULL;
  NextU32();
}

std::uint32_t Rng::NextU32() {
  std::uint64_t old = _state;
  _state = old * 6364136223846793005ULL + _inc;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask makes the left shift 0 when rot is 0; a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::int32_t Rng::Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto range = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift with rejection: unbiased.
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * range;
  auto low = static_cast<std::uint32_t>(m);
  if (low < range) {
    // For Next(1, 7) the range is 6 and the threshold 2^32 mod 6 = 4, so low halves 0 to 3 are
    // redrawn. A draw of 3000000000 leaves 4 in the high half and returns 5.
    auto threshold = static_cast<std::uint32_t>((0x100000000ULL - range) % range);
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextU32()) * range;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(m >> 32u));
}

double Rng::NextDouble() {
  // 32 high bits and 21 low ones fill a double's 53; scaling by 2^-53 keeps the result below 1.
  std::uint64_t bits = (static_cast<std::uint64_t>(NextU32()) << 21u) ^ (NextU32() >> 11u);
  return static_cast<double>(bits & ((1ULL << 53u) - 1)) * (1.0 / 9007199254740992.0);
}

float Rng::NextFloatInclusive() {
  return static_cast<float>(NextU32() >> 8u) * (1.0f / 16777215.0f);
}

Rng& Random::Generator() {
  static Rng global(0x2545F4914F6CDD1DULL);
  return global;
}

Rng& Random::Cosmetic() {
  static Rng cosmetic(0x9E3779B97F4A7C15ULL);
  return cosmetic;
}

void Random::InitState(std::uint64_t seed) {
  Generator().Seed(seed);
  Cosmetic().Seed(seed ^ 0x9E3779B97F4A7C15ULL);
}
float Random::Value() { return Generator().NextFloatInclusive(); }
float Random::Range(float min, float max) { return min + (max - min) * Value(); }
int Random::Range(int minInclusive, int maxExclusive) { return Generator().Next(minInclusive, maxExclusive); }

}  // namespace tumbo
