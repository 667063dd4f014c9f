#pragma once

#include <cstdint>

namespace bot {

// A small, fast generator (SplitMix64): the bot's own stream, so that its choices never
// shift the game's random draws and a seed gives the same play on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed = 1) : _state(seed) {}

  uint64_t Next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n) for n >= 1 (multiply-shift; the bias is far below what play can see).
  int Below(int n) { return static_cast<int>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32); }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  // A seed for the index-th member of a family (games of a soak, boards of a bench).
  static uint64_t Derive(uint64_t seed, uint64_t index) {
    Rng r(seed ^ (index * 0xD1B54A32D192ED03ull));
    r.Next();
    return r.Next();
  }

 private:
  uint64_t _state;
};

}  // namespace bot
