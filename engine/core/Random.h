#pragma once

#include <cstdint>

namespace eng {

// The engine's one seedable generator. Its own arithmetic (not <random>'s distributions,
// which differ between standard libraries) keeps desktop, web and headless runs identical.
class Random {
 public:
  static void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive]; both ends can come out.
  static float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1], both ends included.
  static float Value();
  static uint64_t NextU64();
};

}  // namespace eng
