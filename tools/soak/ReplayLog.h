#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace soak {

// The driver lines of one game, kept so that a failure can be replayed with the plain
// driver. Queries (`state`, `events`) change nothing and are left out; runs of frames are
// joined (`frames 1` twice is `frames 2`).
class ReplayLog {
 public:
  void Add(std::string_view line);
  void Comment(std::string_view text);
  // The lines, one per line, ending with the queries that show where the game stood.
  std::string Script() const;
  size_t size() const { return _lines.size(); }

 private:
  std::vector<std::string> _lines;
};

}  // namespace soak
