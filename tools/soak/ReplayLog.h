#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace soak {

// The driver lines of one game, kept so that a failure can be replayed with the plain
// driver. Queries (`state`, `events`) change nothing and are left out; runs of frames are
// joined (`frames 1` twice is `frames 2`). A game the soak relaunched on its data folder is
// one script per launch, each for its own driver process with its own seed.
class ReplayLog {
 public:
  // A new launch (a new driver process) begins; its lines follow.
  void Launch(uint64_t seed);
  void Add(std::string_view line);
  void Comment(std::string_view text);

  size_t launches() const { return _launches.size(); }
  uint64_t seed(size_t launch) const { return _launches[launch].seed; }
  // The lines of one launch, one per line; the last launch ends with the queries that show
  // where the game stood.
  std::string Script(size_t launch) const;
  // Shell lines that replay every launch in order: with `dataDir`, on one fresh folder.
  std::string Shell(std::string_view driver, bool dataDir) const;

 private:
  struct Launched {
    uint64_t seed = 1;
    std::vector<std::string> lines;
  };
  std::vector<Launched> _launches;
};

}  // namespace soak
