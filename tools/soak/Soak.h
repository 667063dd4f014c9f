#pragma once

#include <cstdio>

#include "tools/soak/SoakOptions.h"

namespace soak {

// Many games, one after the other, each on a fresh driver seeded from the soak's seed and
// the game's number; prints every failure with the lines that replay it, then a summary.
class Soak {
 public:
  explicit Soak(const SoakOptions& options) : _options(options) {}
  // Plays the games (all, or only `only` when it is 0 or more); returns the failures.
  int Run(std::FILE* out, int only = -1);

 private:
  SoakOptions _options;
};

}  // namespace soak
