/*
 * Keeps one 256-bit state for the whole process, which each NextU64 call advances; the integer and
 * float forms reshape that output, so the order of calls decides what each caller gets.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {

// xoshiro256** seeded through splitmix64.
uint64_t gState[4];

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }

// Seeds during static initialization, so a run that never calls Seed repeats one sequence; an
// all-zero state would yield only zeros.
struct AutoSeed {
  AutoSeed() { Random::Seed(1); }
} gAutoSeed;

}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& s : gState) s = SplitMix(x);
}

uint64_t Random::NextU64() {
  const uint64_t result = Rotl(gState[1] * 5, 7) * 9;
  const uint64_t t = gState[1] << 17;
  gState[2] ^= gState[0];
  gState[3] ^= gState[1];
  gState[1] ^= gState[2];
  gState[0] ^= gState[3];
  gState[2] ^= t;
  gState[3] = Rotl(gState[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range returns without drawing, which leaves the sequence where it was and keeps span
  // above zero for the modulo.
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value exactly equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  // With a span of 10 the limit ends in 610, so the six top values, ending in 610 to 615, are
  // drawn again.
  do {
    v = NextU64();
  } while (v >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(v % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps so that both 0 and 1 can come out.
  const uint32_t bits = static_cast<uint32_t>(NextU64() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace eng
