#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "tools/soak/SoakOptions.h"

namespace soak {

// Many games, one after the other, each on a fresh driver seeded from the soak's seed and
// the game's number; prints every failure with the lines that replay it, then a summary.
// With several processes, each plays every n-th game and the first sums them up.
class Soak {
 public:
  explicit Soak(const SoakOptions& options) : _options(options) {}
  // Plays the games (all, or only `only` when it is 0 or more) in `processes` processes;
  // returns the failures.
  int Run(std::FILE* out, int only = -1, int processes = 1);

  // What a run of games adds up to.
  struct Tally {
    int played = 0;
    int failures = 0;
    int capped = 0;
    int highestStage = 0;
    long long frames = 0;
    long long pops = 0;
    long long restarts = 0;
    long long leaves = 0;
    long long relaunches = 0;
    long long retries = 0;
    long long secondRuns = 0;
    std::map<std::string, int> modes;

    void Add(const Tally& other);
    // One line of text, and back (the processes hand their tallies over as such).
    std::string ToLine() const;
    static bool FromLine(const std::string& line, Tally& out);
  };

 private:
  Tally Play(std::FILE* out, int only);
  void Summary(std::FILE* out, const Tally& t, double seconds, int processes) const;

  SoakOptions _options;
};

}  // namespace soak
